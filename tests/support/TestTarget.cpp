/*
 * Runs a helper program as a child process and talks to it in lines over two pipes. The
 * constructor spawns it and reads its start lines up to "ready", filling the tables that Address
 * and Size look up. Later requests go through Send, which writes one line and reads one answer,
 * and mostly through Command, which strips the "ok" or throws. Answers carry no mark of their
 * request, so the order of lines alone pairs them. Exit and Kill both reap the child and set
 * reaped_, which Running relies on.
 */
#include "TestTarget.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it hands the child the test's own environment.
extern char** environ;

namespace {

// Limits the wait for a whole line, not for a single poll.
constexpr int kAnswerTimeoutMs = 10000;

} // namespace

std::string TestTarget::DefaultPath()
{
#ifdef TARVOK_TEST_TARGET
    return TARVOK_TEST_TARGET;
#else
    throw Error("the test target was not built");
#endif
}

TestTarget::TestTarget(const std::string& executable, const std::vector<std::string>& args) : executable_(executable)
{
    int in[2];
    int out[2];
    // Close-on-exec keeps these descriptors out of other children started later, whose copies
    // would hold the pipes open.
    if (::pipe2(in, O_CLOEXEC) != 0)
        throw Error("pipe failed");
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        throw Error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not carry close-on-exec, so 0 and 1 survive the exec while the
    // original descriptors close.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable_.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, and does not search PATH.
    const int rc = ::posix_spawn(&pid, executable_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // With the child's ends closed here, a read reports the end of output once the child is gone.
    toChild_ = in[1];
    fromChild_ = out[0];
    if (rc != 0) {
        ::close(toChild_);
        ::close(fromChild_);
        throw Error("cannot start " + executable_ + ": " + std::strerror(rc));
    }
    pid_ = pid;
    // The destructor does not run for a constructor that throws, so the child and both pipe ends
    // are released here.
    try {
        // A line "addr i32 7F00 4" records address 0x7F00 and size 4; lines of another kind are
        // skipped.
        for (std::string line = ReadLine(); line != "ready"; line = ReadLine()) {
            std::istringstream pieces(line);
            std::string kind;
            pieces >> kind;
            if (kind == "addr") {
                std::string name, hex;
                size_t size = 0;
                pieces >> name >> hex >> size;
                addresses_[name] = std::stoull(hex, nullptr, 16);
                sizes_[name] = size;
            } else if (kind == "pid") {
                int reported = 0;
                pieces >> reported;
                // A launcher that execs the target keeps the pid. One that forks it would leave
                // pid_ naming the launcher, and tests would attach to the wrong process.
                if (reported != pid_)
                    throw Error("target reported pid " + std::to_string(reported));
            }
        }
    } catch (...) {
        Kill();
        ::close(toChild_);
        ::close(fromChild_);
        throw;
    }
}

TestTarget::~TestTarget()
{
    Kill();
    ::close(toChild_);
    ::close(fromChild_);
}

// Returns the next line without its newline. Bytes read beyond it stay in pending_, so several
// start lines arriving in one read are served by later calls.
std::string TestTarget::ReadLine()
{
    // Set once before the loop, so output trickling in without a newline cannot extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    while (true) {
        const auto eol = pending_.find('\n');
        if (eol != std::string::npos) {
            std::string line = pending_.substr(0, eol);
            pending_.erase(0, eol + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            throw Error("the target did not answer in time; seen: " + pending_);
        pollfd fd{fromChild_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        // On a timeout the check at the top of the loop throws.
        if (ready <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = ::read(fromChild_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the write end is closed, usually because the child has ended.
        if (n <= 0)
            throw Error("the target ended its output; seen: " + pending_);
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

uint64_t TestTarget::Address(const std::string& name) const
{
    const auto it = addresses_.find(name);
    if (it == addresses_.end())
        throw Error("the target planted no " + name);
    return it->second;
}

size_t TestTarget::Size(const std::string& name) const
{
    const auto it = sizes_.find(name);
    if (it == sizes_.end())
        throw Error("the target planted no " + name);
    return it->second;
}

std::string TestTarget::Send(const std::string& line)
{
    if (!Running())
        throw Error("the target is not running");
    const std::string text = line + "\n";
    size_t done = 0;
    // A pipe may take only part of the text, so writing goes on from what is done.
    while (done < text.size()) {
        const ssize_t n = ::write(toChild_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Error("cannot send to the target");
        done += static_cast<size_t>(n);
    }
    return ReadLine();
}

std::string TestTarget::Command(const std::string& line)
{
    const std::string answer = Send(line);
    if (answer == "ok")
        return {};
    // "ok 7F00" gives "7F00"; the space is required, so "okay" counts as a failure.
    if (answer.rfind("ok ", 0) == 0)
        return answer.substr(3);
    throw Error("'" + line + "' answered: " + answer);
}

uint64_t TestTarget::Map(size_t size, const std::string& protection)
{
    return std::stoull(Command("map " + std::to_string(size) + " " + protection), nullptr, 16);
}

void TestTarget::Unmap(uint64_t address, size_t size)
{
    Command("unmap " + Hex(address) + " " + std::to_string(size));
}

void TestTarget::Protect(uint64_t address, size_t size, const std::string& protection)
{
    Command("protect " + Hex(address) + " " + std::to_string(size) + " " + protection);
}

std::vector<uint8_t> TestTarget::Peek(uint64_t address, size_t count)
{
    const std::string hex = Command("peek " + Hex(address) + " " + std::to_string(count));
    std::vector<uint8_t> bytes;
    // Two digits make a byte: "E110" becomes 0xE1, 0x10. A single digit left over is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

void TestTarget::Poke(uint64_t address, const std::vector<uint8_t>& bytes)
{
    Command("poke " + Hex(address) + " " + Hex(bytes));
}

// Waits for the "ok" first and then for the process to end. Gives -1 when a signal ended it.
int TestTarget::Exit(int code)
{
    Command("exit " + std::to_string(code));
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Until waitpid reaps it, the child keeps its pid even when dead, so the signal cannot reach a
// stranger. Afterwards reaped_ turns further calls into no-ops.
void TestTarget::Kill()
{
    if (!Running())
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
}

// Upper case without a 0x prefix: 255 gives "FF".
std::string TestTarget::Hex(uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    return text;
}

std::string TestTarget::Hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        // High digit first: 0xE1 gives 'E' (14), then '1'.
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}
