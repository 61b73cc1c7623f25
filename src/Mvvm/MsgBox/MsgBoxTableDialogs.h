#pragma once

#include "table/TableDialogs.h"

// The table's questions as the program's message box and Qt's file dialogs, owned by the main
// window. Install() makes them the table's dialogs for the rest of the program.
class MsgBoxTableDialogs final : public TableDialogs
{
public:
    static void Install();

    MessageBoxButton ShowMessage(const QString& message, const QString& caption, MessageBoxButton buttons) override;
    QString PickSavePath() override;
    QString PickOpenPath() override;
};
