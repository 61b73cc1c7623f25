#include "Mvvm/MsgBox/DialogLayout.h"

#include <QPushButton>

QPushButton* DialogLayout::MakeButton(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setMinimumSize(75, 23);
    // Enter answers the dialog's default button, whichever button has the focus.
    button->setAutoDefault(false);
    return button;
}
