/*
 * Answers the table's questions with real windows: messages go straight to MessageBox::Show, and
 * both path questions share PickPath, told apart by the accept mode.
 */
#include "Mvvm/MsgBox/MsgBoxTableDialogs.h"

#include <QFileDialog>

#include "Mvvm/MsgBox/MessageBox.h"
#include "table/SaveLoad.h"

namespace {

QString PickPath(QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(MessageBox::GetMainWindow(), QStringLiteral("Save file"));
    dialog.setAcceptMode(mode);
    // Saving may name a file that does not exist yet; opening accepts only one that does.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromLatin1(SaveLoad::Extension));
    dialog.setNameFilter(QStringLiteral("Tarvok Linux Table (*.%1)").arg(QString::fromLatin1(SaveLoad::Extension)));
    // Cancelling, or accepting with nothing selected, gives a null QString.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

void MsgBoxTableDialogs::Install()
{
    // The static outlives this call, so the installed pointer stays valid, and repeated calls
    // install the same object.
    static MsgBoxTableDialogs dialogs;
    TableDialogs::Install(&dialogs);
}

MessageBoxButton MsgBoxTableDialogs::ShowMessage(const QString& message, const QString& caption,
                                                 MessageBoxButton buttons)
{
    return MessageBox::Show(message, caption, buttons);
}

QString MsgBoxTableDialogs::PickSavePath()
{
    return PickPath(QFileDialog::AcceptSave);
}

QString MsgBoxTableDialogs::PickOpenPath()
{
    return PickPath(QFileDialog::AcceptOpen);
}
