/*
 * Exchanges text with the desktop clipboard by running xsel to write and xclip to read, each as a
 * child process on one pipe. SetText and GetText go through ClipboardInternal to Run, which throws
 * on a system error or a timeout; the public methods catch that and pass it to Report, which logs
 * it and calls the failure handler. A missing program or a bad exit status is dealt with inside
 * ClipboardInternal and does not reach the handler. The handler, guarded by a mutex, and the
 * atomic time limit are shared by all callers.
 */
#include "values/Clipboard.h"

#include "process/Logger.h"
#include "values/HexStrings.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

// Passed to the child so that it sees this process's settings, such as DISPLAY.
extern char** environ;

namespace {

std::mutex handlerMutex;
ClipboardUtils::FailureHandler failureHandler;
std::atomic<int> timeOutMs{ClipboardUtils::DefaultTimeOutMs};

// In bytes (16777216). Run kills a child whose output would pass it, so a huge selection cannot
// fill the memory.
constexpr size_t MaxOutput = 16 * 1024 * 1024;

// `status` and `output` have a meaning only while `missing` is false.
struct ChildResult {
    bool missing = false; // the program is not installed
    int status = 0;       // waitpid status
    std::string output;
};

// Sole owner of a descriptor; copying is deleted because two owners would close the same number
// twice. -1 means closed, and Run's poll loop relies on that to see which pipes are still in use.
class Fd
{
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Close(); }
    int Get() const { return fd_; }
    void Reset(int fd)
    {
        Close();
        fd_ = fd;
    }
    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

[[noreturn]] void Fail(const std::string& what, int error)
{
    throw std::runtime_error(what + ": " + std::strerror(error));
}

// O_CLOEXEC keeps the pipe ends out of child processes; the dup2 actions in Run give the child its
// own copies as 0 or 1 without that flag.
void MakePipe(Fd& readEnd, Fd& writeEnd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        Fail("pipe", errno);
    readEnd.Reset(fds[0]);
    writeEnd.Reset(fds[1]);
}

int RemainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// SIGKILL cannot be caught, so the blocking wait comes to an end; without the wait the child would
// remain a zombie.
void KillAndReap(pid_t pid)
{
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Runs argv with input on its standard input (or /dev/null) and, when asked, collects its standard
// output; standard error goes to /dev/null. The deadline covers writing, reading and the exit.
ChildResult Run(const std::vector<std::string>& argv, const std::string* input, bool captureOutput)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeOutMs.load());
    Fd inRead, inWrite, outRead, outWrite;
    if (input)
        MakePipe(inRead, inWrite);
    if (captureOutput)
        MakePipe(outRead, outWrite);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input)
        posix_spawn_file_actions_adddup2(&actions, inRead.Get(), 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (captureOutput)
        posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), 1);
    else
        // A selection owner that stays behind must not hold a pipe of ours open.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    // The pointers lead into argv's strings, which outlive the spawn; the list must end with a
    // null pointer.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ChildResult result;
    if (spawned == ENOENT) {
        result.missing = true;
        return result;
    }
    if (spawned != 0)
        Fail("cannot start " + argv[0], spawned);
    // The child has its own copies by now. If ours stayed open, a read would never see the end of
    // the output and a write would never get EPIPE.
    inRead.Close();
    outWrite.Close();

    // A reader that exits early must give EPIPE here, not end the program with SIGPIPE.
    sigset_t pipeSignal, oldMask;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // Done after the spawn so that the child does not inherit this block.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &oldMask);
    bool sawPipeError = false;

    size_t written = 0;
    if (input && input->empty())
        inWrite.Close();
    // A text larger than the pipe's free room would otherwise block in write, where the deadline
    // is not checked.
    if (inWrite.Get() >= 0)
        ::fcntl(inWrite.Get(), F_SETFL, O_NONBLOCK);
    if (outRead.Get() >= 0)
        ::fcntl(outRead.Get(), F_SETFL, O_NONBLOCK);

    std::string failure;
    while (inWrite.Get() >= 0 || outRead.Get() >= 0) {
        pollfd fds[2];
        nfds_t count = 0;
        if (inWrite.Get() >= 0)
            fds[count++] = pollfd{inWrite.Get(), POLLOUT, 0};
        if (outRead.Get() >= 0)
            fds[count++] = pollfd{outRead.Get(), POLLIN, 0};
        const int left = RemainingMs(deadline);
        if (left == 0) {
            failure = argv[0] + " did not finish in time";
            break;
        }
        if (::poll(fds, count, left) < 0 && errno != EINTR) {
            failure = std::string("poll: ") + std::strerror(errno);
            break;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0)
                continue;
            // Once the write end is closed its number is -1, so a later entry of the same pass
            // falls through to the reading branch.
            if (fds[i].fd == inWrite.Get()) {
                const ssize_t n = ::write(inWrite.Get(), input->data() + written, input->size() - written);
                if (n > 0)
                    written += static_cast<size_t>(n);
                // Closing the pipe is what tells the child that the text is complete. EAGAIN and
                // EINTR just wait for the next poll.
                if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input->size()) {
                    sawPipeError = sawPipeError || (n < 0 && errno == EPIPE);
                    inWrite.Close();
                }
            } else {
                char buffer[65536];
                const ssize_t n = ::read(outRead.Get(), buffer, sizeof buffer);
                if (n > 0) {
                    if (result.output.size() + static_cast<size_t>(n) > MaxOutput) {
                        failure = argv[0] + " printed too much";
                        break;
                    }
                    result.output.append(buffer, static_cast<size_t>(n));
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    outRead.Close();
                }
            }
        }
        if (!failure.empty())
            break;
    }
    // The signal is still pending for this thread and would strike as soon as the old mask
    // returns, so it is taken out first.
    if (sawPipeError) {
        const timespec zero{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &zero); // drop the pending SIGPIPE
    }
    pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    inWrite.Close();
    outRead.Close();

    if (!failure.empty()) {
        KillAndReap(pid);
        throw std::runtime_error(failure);
    }
    // Closed pipes do not prove that the child has exited. WNOHANG keeps this wait under the same
    // deadline.
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.status = status;
            return result;
        }
        if (done < 0 && errno != EINTR)
            Fail("waitpid " + argv[0], errno);
        if (RemainingMs(deadline) == 0) {
            KillAndReap(pid);
            throw std::runtime_error(argv[0] + " did not finish in time");
        }
        // A pidfd becomes readable when the process exits, so poll can wait for that with a
        // timeout. Where the kernel offers none, a 5 ms sleep between checks does the job.
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, RemainingMs(deadline));
            ::close(pidfd);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

// A child ended by a signal has no exit code and counts as failed.
bool ExitedWell(const ChildResult& result)
{
    return WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0;
}

// The handler is copied under the lock and called outside it, so a handler may itself call
// SetFailureHandler without a deadlock.
void Report(const std::string& message)
{
    Logger::Error(message);
    ClipboardUtils::FailureHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = failureHandler;
    }
    if (handler)
        handler(message, ClipboardUtils::ErrorCaption);
}

} // namespace

void ClipboardUtils::SetFailureHandler(FailureHandler handler)
{
    std::lock_guard lock(handlerMutex);
    failureHandler = std::move(handler);
}

// Run reads the limit once at its start, so a change affects later runs and not one in progress.
void ClipboardUtils::SetTimeOut(int milliseconds)
{
    timeOutMs = milliseconds;
}

// An xsel that is missing or exits with an error is only logged; the caller gets no exception.
void ClipboardUtils::ClipboardInternal::SetTextInternal(const std::string& text)
{
    const ChildResult result = Run({"xsel", "-i", "--clipboard"}, &text, false);
    if (result.missing)
        Logger::Error("Clipboard: xsel is not installed");
    else if (!ExitedWell(result))
        Logger::Error("Clipboard: xsel could not set the clipboard");
}

std::string ClipboardUtils::ClipboardInternal::GetTextInternal()
{
    ChildResult result = Run({"xclip", "-o", "-selection", "clipboard"}, nullptr, true);
    if (result.missing) {
        Logger::Error("Clipboard: xclip is not installed");
        return {};
    }
    // xclip fails when the clipboard holds no text: that is an empty clipboard.
    if (!ExitedWell(result))
        return {};
    // A member of a local object is not moved implicitly; without std::move the text would be
    // copied.
    return std::move(result.output);
}

void ClipboardUtils::SetText(const std::string& text)
{
    try {
        ClipboardInternal::SetTextInternal(text);
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

std::optional<std::string> ClipboardUtils::GetText()
{
    try {
        return ClipboardInternal::GetTextInternal();
    } catch (const std::exception& e) {
        Report(e.what());
        return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> ClipboardUtils::GetBytes(bool canBeEmpty)
{
    const std::optional<std::string> text = GetText();
    if (!text || (!canBeEmpty && text->empty()))
        return std::nullopt;
    return ValueConverter::HexStringToByteArray(*text);
}
