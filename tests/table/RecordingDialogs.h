#pragma once

#include <deque>

#include <QStringList>

#include "table/TableDialogs.h"

// The table's questions answered from a script, for tests without a display: records every box
// shown and answers paths and buttons in order. Installed for the scope of a test.
class RecordingDialogs final : public TableDialogs
{
public:
    RecordingDialogs() { Install(this); }
    ~RecordingDialogs() override { Install(nullptr); }

    struct Shown {
        QString message;
        QString caption;
        MessageBoxButton buttons;
    };
    std::vector<Shown> shown;
    std::deque<MessageBoxButton> answers;
    std::deque<QString> paths;

    MessageBoxButton ShowMessage(const QString& message, const QString& caption, MessageBoxButton buttons) override
    {
        shown.push_back({message, caption, buttons});
        if (answers.empty())
            return MessageBoxButton::None;
        const MessageBoxButton answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString PickSavePath() override { return NextPath(); }
    QString PickOpenPath() override { return NextPath(); }

    int Errors() const
    {
        int n = 0;
        for (const Shown& s : shown)
            n += s.caption == QLatin1String("Error") ? 1 : 0;
        return n;
    }

private:
    QString NextPath()
    {
        if (paths.empty())
            return QString();
        QString path = paths.front();
        paths.pop_front();
        return path;
    }
};
