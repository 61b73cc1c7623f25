#pragma once

class QPushButton;
class QWidget;

// The look every button of the program's small dialogs shares.
namespace DialogLayout {

inline constexpr int MinimumWidth = 400;
inline constexpr int MaximumWidth = 1000;

QPushButton* MakeButton(const char* text, QWidget* parent);

} // namespace DialogLayout
