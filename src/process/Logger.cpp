#include "process/Logger.h"

#include <syslog.h>

#include <cstdio>
#include <ctime>

std::string LogStringbuilder::Text() const
{
    std::lock_guard lock(mutex_);
    return builder_;
}

int LogStringbuilder::Count() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(builder_.size());
}

void LogStringbuilder::Append(std::string_view text)
{
    {
        std::lock_guard lock(mutex_);
        builder_.append(text);
    }
    RaisePropertyChanged(QStringLiteral("Text"));
}

void LogStringbuilder::AppendLine(std::string_view text)
{
    {
        std::lock_guard lock(mutex_);
        builder_.append(text);
        builder_.push_back('\n');
    }
    RaisePropertyChanged(QStringLiteral("Text"));
}

void LogStringbuilder::Clear()
{
    {
        std::lock_guard lock(mutex_);
        builder_.clear();
    }
    RaisePropertyChanged(QStringLiteral("Text"));
}

LogStringbuilder& Logger::BindableLog()
{
    static LogStringbuilder* log = new LogStringbuilder(); // lives for the whole process
    return *log;
}

std::string Logger::TimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d: %02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

namespace {
std::mutex stdoutMutex;

void WriteStdout(std::string_view text)
{
    std::lock_guard lock(stdoutMutex);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

void Logger::Info(std::string_view text)
{
    BindableLog().AppendLine(TimeStamp() + ": " + std::string(text));
    WriteStdout(text);
}

void Logger::Debug(std::string_view text)
{
    BindableLog().AppendLine(TimeStamp() + ": DEBUG => " + std::string(text));
}

void Logger::Performance(std::string_view text)
{
    BindableLog().AppendLine(TimeStamp() + ": DEBUG => " + std::string(text));
    WriteStdout(text);
}

void Logger::Error(std::string_view text)
{
    const std::string line = TimeStamp() + ": ~~~ ERROR ~~~ => " + std::string(text);
    BindableLog().AppendLine(line);
    WriteStdout(line);
    // The platform's error channel: the system log.
    syslog(LOG_ERR, "%s", line.c_str());
}
