#pragma once

#include <QIcon>

// The program's icons: the application icon from the resources, the button icons drawn.
namespace Icons {
QIcon Application();
QIcon SelectProcess(); // black
QIcon OpenTable();     // a folder in YellowBrush
QIcon SaveTable();     // a disk in GreenBrush
QIcon AddToTable();    // a red arrow
QIcon Delete();        // a red cross
} // namespace Icons
