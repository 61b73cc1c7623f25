// tarvok-bench: drives the real attach and scanner engine from standard input, one command a
// line, one answer line each ("ok hits=N ms=T rss_mb=R" or "error MESSAGE"), so that scripts
// can time scans against other tools. The log goes to standard error.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include <QCoreApplication>

#include "BenchCommand.h"
#include "BenchScanner.h"
#include "PeakMemory.h"
#include "process/Logger.h"
#include "process/MemoryEngine.h"

namespace {

// The reason of the last error the log took since mark; fallback when there is none.
std::string LoggedError(int mark, std::string fallback)
{
    const std::string text = Logger::BindableLog().Text();
    if (mark < 0 || static_cast<size_t>(mark) > text.size())
        return fallback;
    std::string reason = fallback;
    size_t at = static_cast<size_t>(mark);
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        const size_t marker = line.find("ERROR");
        const size_t arrow = line.find("=> ");
        if (marker != std::string_view::npos && arrow != std::string_view::npos)
            reason = std::string(line.substr(arrow + 3));
        at = end + 1;
    }
    return reason;
}

class Driver
{
public:
    explicit Driver(std::FILE* out) : out_(out) {}

    // False once the driver should end.
    bool Run(const std::string& line)
    {
        BenchCommand command;
        std::string error;
        if (!ParseBenchCommand(line, scanner_ ? scanner_->ScannedType() : ValueDataType::Int32,
                               command, error)) {
            Error(error);
            return true;
        }
        const auto start = std::chrono::steady_clock::now();
        const int mark = Logger::BindableLog().Count();
        uint64_t hits = 0;
        switch (command.kind) {
        case BenchCommand::Kind::Quit:
            return false;
        case BenchCommand::Kind::Attach:
            if (!MemoryEngine::Instance().Attach(command.pid)) {
                Error(LoggedError(mark, "attach failed"));
                return true;
            }
            scanner_ = std::make_unique<BenchScanner>(MemoryEngine::Instance().MemoryScanner());
            break;
        case BenchCommand::Kind::First:
        case BenchCommand::Kind::Next:
        case BenchCommand::Kind::Reset:
        case BenchCommand::Kind::List:
            if (!scanner_) {
                Error("not attached");
                return true;
            }
            if (command.kind == BenchCommand::Kind::Reset) {
                scanner_->Reset();
            } else if (command.kind == BenchCommand::Kind::List) {
                list_ = scanner_->Addresses(command.count);
            } else if (!scanner_->Scan(command, error)) {
                Error(error.empty() ? LoggedError(mark, "scan failed") : error);
                return true;
            } else {
                // Beside the answer, for the memory-per-hit figure: what the store itself holds.
                std::fprintf(stderr, "tarvok-bench: stored_bytes=%llu\n",
                             static_cast<unsigned long long>(scanner_->StoredBytes()));
            }
            hits = scanner_->Found();
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(out_, "ok hits=%llu ms=%.1f rss_mb=%.1f\n", static_cast<unsigned long long>(hits), ms,
                     PeakResidentMiB());
        for (uint64_t address : list_)
            std::fprintf(out_, "%llX\n", static_cast<unsigned long long>(address));
        list_.clear();
        std::fflush(out_);
        return true;
    }

private:
    void Error(const std::string& message)
    {
        std::string oneLine = message;
        for (char& c : oneLine) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        std::fprintf(out_, "error %s\n", oneLine.c_str());
        std::fflush(out_);
    }

    std::FILE* out_;
    std::unique_ptr<BenchScanner> scanner_;
    std::vector<uint64_t> list_;
};

} // namespace

int main(int argc, char** argv)
{
    // Answers keep standard output to themselves; the log's own lines go to standard error.
    const int answers = ::dup(STDOUT_FILENO);
    std::FILE* out = answers >= 0 ? ::fdopen(answers, "w") : nullptr;
    if (!out || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("tarvok-bench");
        return 1;
    }
    QCoreApplication app(argc, argv);
    Driver driver(out);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!driver.Run(line))
            break;
    }
    return 0;
}
