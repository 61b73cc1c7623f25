#pragma once

#include "table/TableDialogs.h"

class QWidget;

// The table's questions as the program's message box and file dialogs.
class DesktopTableDialogs : public TableDialogs
{
public:
    explicit DesktopTableDialogs(QWidget* owner) : owner_(owner) {}

    MessageBoxButton ShowMessage(const QString& message, const QString& caption, MessageBoxButton buttons) override;
    QString PickSavePath() override;
    QString PickOpenPath() override;

private:
    QWidget* owner_;
};
