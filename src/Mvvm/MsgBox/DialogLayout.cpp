/*
 * Builds what the small dialogs share: a window frame with two empty rows, which the caller fills,
 * and buttons of a uniform size.
 */
#include "Mvvm/MsgBox/DialogLayout.h"

#include <QBoxLayout>
#include <QDialog>
#include <QIcon>
#include <QPushButton>

QPushButton* DialogLayout::MakeButton(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setMinimumSize(75, 23);
    // Enter answers the dialog's default button, whichever button has the focus.
    button->setAutoDefault(false);
    return button;
}

DialogLayout::Rows DialogLayout::MakeFrame(QDialog* dialog, const QIcon& icon)
{
    // Changing a window flag hides a visible window, so the frame must be made before the dialog
    // is shown.
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog->setWindowIcon(icon);
    dialog->setMinimumWidth(MinimumWidth);
    dialog->setMaximumWidth(MaximumWidth);

    // Installs itself as the dialog's layout; addLayout hands it the two rows, so the caller must
    // not delete them.
    auto* rows = new QVBoxLayout(dialog);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* content = new QHBoxLayout();
    content->setContentsMargins(10, 20, 10, 20);
    content->setSpacing(0);
    rows->addLayout(content);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(5, 0, 5, 5);
    buttons->setSpacing(5);
    rows->addLayout(buttons);
    return {content, buttons};
}
