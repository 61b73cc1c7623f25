#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "Mvvm/MyViewModel.h"

// The in-memory log text. Appends from any thread; each line stays whole.
class LogStringbuilder : public MyViewModel
{
    Q_OBJECT
public:
    LogStringbuilder() = default;

    std::string Text() const;
    int Count() const;
    void Append(std::string_view text);
    void AppendLine(std::string_view text);
    void Clear();

private:
    mutable std::mutex mutex_;
    std::string builder_;
};

// The one log: stamps each text with the local time and a level marker.
class Logger
{
public:
    static LogStringbuilder& BindableLog();

    static void Info(std::string_view text);
    static void Debug(std::string_view text);
    static void Performance(std::string_view text);
    static void Error(std::string_view text);

    // "HH: mm:ss" of the local clock: a blank follows the first colon.
    static std::string TimeStamp();
};
