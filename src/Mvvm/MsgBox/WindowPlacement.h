#pragma once

class QWidget;

// Where a window shown modelessly places itself once it is on screen.
enum class StartupLocation {
    Manual,
    CenterScreen,
    CenterOwner,
};

// Shows `window` modelessly and, 1 ms later, centres it on its owner or on the working area of
// the screen holding the owner (or the window itself).
void ShowRecentred(QWidget* window, StartupLocation location);

// The centring arithmetic: the left (or top) edge of a span of `size` centred in [start, start+area).
int CentredEdge(int start, int area, int size);
