/*
 * Routes the table's messages and path questions to the installed dialogs object, or to a fallback
 * that logs messages and returns empty paths. The pointer and the fallback are function-local
 * statics, so both are ready on first use.
 */
#include "table/TableDialogs.h"

#include "process/Logger.h"

namespace {

// Used until the desktop installs its dialogs (and by programs that have none).
class LogOnlyDialogs final : public TableDialogs
{
public:
    MessageBoxButton ShowMessage(const QString& message, const QString& caption, MessageBoxButton) override
    {
        Logger::Error((caption + QStringLiteral(": ") + message).toStdString());
        return MessageBoxButton::None;
    }
    QString PickSavePath() override { return QString(); }
    QString PickOpenPath() override { return QString(); }
};

TableDialogs*& Installed()
{
    static TableDialogs* dialogs = nullptr;
    return dialogs;
}

} // namespace

void TableDialogs::Install(TableDialogs* dialogs)
{
    Installed() = dialogs;
}

TableDialogs& TableDialogs::Current()
{
    static LogOnlyDialogs fallback;
    // The pointer is read on each call, so Install(nullptr) brings the fallback back at once.
    return Installed() ? *Installed() : fallback;
}

void TableDialogs::ShowError(const QString& message)
{
    Current().ShowMessage(message, QStringLiteral("Error"), MessageBoxButton::OK);
}
