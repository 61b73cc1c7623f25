/*
 * Answers the table's questions with the program's message box and Qt's file dialogs, all owned by
 * the given widget; a cancelled file dialog comes back as an empty path.
 */
#include "Views/DesktopTableDialogs.h"

#include "Mvvm/MsgBox/MessageBox.h"
#include "table/SaveLoad.h"

#include <QFileDialog>

namespace {

QString Filter()
{
    return QStringLiteral("Tarvok table (*.%1)").arg(QString::fromLatin1(SaveLoad::Extension));
}

} // namespace

MessageBoxButton DesktopTableDialogs::ShowMessage(const QString& message, const QString& caption, MessageBoxButton buttons)
{
    return MessageBox::Show(message, caption, buttons, QPixmap(), owner_);
}

QString DesktopTableDialogs::PickSavePath()
{
    QFileDialog dialog(owner_, QStringLiteral("Save Table"), QString(), Filter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets this one, which also makes it match Filter(). The static
    // save dialog call cannot set it.
    dialog.setDefaultSuffix(QString::fromLatin1(SaveLoad::Extension));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                  : QString();
}

QString DesktopTableDialogs::PickOpenPath()
{
    return QFileDialog::getOpenFileName(owner_, QStringLiteral("Open Table"), QString(), Filter());
}
