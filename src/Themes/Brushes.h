#pragma once

#include <QColor>

// The program's two named colours: the open-table icon is yellow, the save-table icon green.
namespace Brushes {
inline const QColor YellowBrush{0xE3, 0xB1, 0x04};
inline const QColor GreenBrush{0x22, 0xB1, 0x4C};
inline const QColor WindowBackground{0xF5, 0xF6, 0xF7};
inline const QColor LinkColour{0x41, 0x9D, 0xF2};
} // namespace Brushes
