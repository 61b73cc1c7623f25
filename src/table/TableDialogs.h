#pragma once

#include <QString>

#include "Mvvm/MessageBoxButton.h"

// The questions the table asks the user; the desktop layer installs the real dialogs. Without
// one, messages go to the log and every question is answered None / no path.
class TableDialogs
{
public:
    virtual ~TableDialogs() = default;

    virtual MessageBoxButton ShowMessage(const QString& message, const QString& caption, MessageBoxButton buttons) = 0;
    // The path to save the table to, or an empty text when the user cancelled.
    virtual QString PickSavePath() = 0;
    // The table file to open, or an empty text when the user cancelled.
    virtual QString PickOpenPath() = 0;

    // UI thread only. The installed dialogs are not owned; nullptr removes them.
    static void Install(TableDialogs* dialogs);
    static TableDialogs& Current();

    // A failure in the "Error" box with an OK button.
    static void ShowError(const QString& message);
};
