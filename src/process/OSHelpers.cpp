/*
 * Runs an external program with its standard output on a pipe and collects that output under a
 * deadline. Run spawns the child in its own process group, reads until the pipe closes or time
 * runs out, signals the group if needed and reaps the child last. HasExited and WaitExited look at
 * the child's state without consuming it, so its pid stays valid for the group signals until Reap.
 */
#include "process/OSHelpers.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// How long output may stay open once the program itself has ended (a background child of it
// still holding the pipe): past this the runner returns what it has and leaves that child alone.
constexpr int kLeftoverGraceMs = 500;
// Between SIGTERM and SIGKILL, so that gdb can detach from its inferior.
constexpr int kTerminateGraceMs = 1000;

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// The program has ended (it stays a zombie, so its pid and group id cannot be reused yet).
bool HasExited(pid_t pid)
{
    // Zeroed because waitid also returns 0 when WNOHANG finds the child still running; si_pid
    // tells the two apart.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

bool WaitExited(pid_t pid, int timeoutMs)
{
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!HasExited(pid)) {
        if (Clock::now() >= until)
            return false;
        ::usleep(5000);
    }
    return true;
}

// Blocks until the child ends. A child killed by SIGKILL (9) gives 128 + 9 = 137.
int Reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
};

} // namespace

namespace OSHelpers {

RunResult Run(const std::vector<std::string>& argv, int timeoutMs, const std::string& stdinPath)
{
    RunResult result;
    if (argv.empty() || argv.front().empty())
        return result;

    // Close-on-exec keeps a program started meanwhile by another thread from inheriting the write
    // end and holding the pipe open.
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return result;

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, stdinPath.empty() ? "/dev/null" : stdinPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, out[1], 1);
    posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
    // Must follow the dup2 above, because it closes the child's original pipe end.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    // Its own process group, so that a deadline kill reaches whatever it started.
    posix_spawnattr_setpgroup(&setup.attr, 0);
    // Blocked and ignored signals survive exec: an inherited mask could leave SIGTERM pending, so
    // the mask is emptied and the handling reset.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&setup.attr, &defaults);
    // Without these flags posix_spawn ignores the group, mask and defaults set above.
    posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    pid_t pid = -1;
    // The parent's write end is closed right after this, or the loop below would never read end of
    // file.
    const int spawned = ::posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return result;
    }
    result.Started = true;

    // Becomes readable when the child ends and so wakes poll; without it the loop checks at least
    // every 10 ms.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool open = true;
    bool exited = false;
    Clock::time_point leftoverUntil{};
    char buffer[65536];
    while (open) {
        if (!exited && HasExited(pid)) {
            exited = true;
            leftoverUntil = Clock::now() + std::chrono::milliseconds(kLeftoverGraceMs);
        }
        // With a timeout of 15000 ms and an exit at 2000 ms, a pipe still open is read until about
        // 2500 ms.
        const auto limit = exited ? std::min(deadline, leftoverUntil) : deadline;
        int wait = RemainingMs(limit);
        if (wait == 0)
            break;
        if (pidfd < 0 && !exited)
            wait = std::min(wait, 10);
        // poll skips negative descriptors; an ended child's pidfd would stay readable and make the
        // loop spin.
        pollfd fds[2] = {{out[0], POLLIN, 0}, {exited ? -1 : pidfd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, wait);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n > 0)
                result.Output.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                open = false;
        }
    }
    ::close(out[0]);
    if (pidfd >= 0)
        ::close(pidfd);

    // A program that closed its output but still runs gets the rest of the deadline to end.
    if (!HasExited(pid) && !WaitExited(pid, RemainingMs(deadline))) {
        result.TimedOut = true;
        ::kill(-pid, SIGTERM);
        if (!WaitExited(pid, kTerminateGraceMs))
            ::kill(-pid, SIGKILL);
    } else if (exited && open) {
        // Output still open at the deadline: whatever holds it is part of the timed-out run.
        if (RemainingMs(deadline) == 0) {
            result.TimedOut = true;
            ::kill(-pid, SIGKILL);
        }
    }
    // Comes after the last signal, since reaping frees the pid for reuse.
    result.ExitStatus = Reap(pid);
    return result;
}

std::string RunProgram(const std::vector<std::string>& argv, int timeoutMs)
{
    return Run(argv, timeoutMs).Output;
}

} // namespace OSHelpers

namespace LinuxUtils {

bool IsRoot()
{
    // A later change of the user id goes unnoticed.
    static const bool root = ::getuid() == 0;
    return root;
}

} // namespace LinuxUtils
