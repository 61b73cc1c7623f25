#pragma once

class QDialog;
class QHBoxLayout;
class QIcon;
class QPushButton;
class QWidget;

// The look every button of the program's small dialogs shares.
namespace DialogLayout {

inline constexpr int MinimumWidth = 400;
inline constexpr int MaximumWidth = 1000;

QPushButton* MakeButton(const char* text, QWidget* parent);

// The frame of a small dialog: always on top, 400 to 1000 wide, two rows (content, buttons).
struct Rows {
    QHBoxLayout* content;
    QHBoxLayout* buttons;
};
Rows MakeFrame(QDialog* dialog, const QIcon& icon);

} // namespace DialogLayout
