/*
 * Runs real programs such as bash, cat and od through OSHelpers and checks what comes back: the
 * captured text, the exit status, the started and timed-out flags and the time taken. Run returns
 * the whole RunResult, while RunProgram serves the checks that need just the text. Where a script
 * prints a process id, the test parses it from the captured output and then probes or kills that
 * process, so the capture has to work before the process checks mean anything.
 */
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "TempFolder.h"
#include "process/OSHelpers.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool ProcessExists(pid_t pid)
{
    // Signal 0 delivers nothing and just tests the id. A zombie still counts as existing, and so
    // does a process that refuses the signal with EPERM; ESRCH alone means the id is gone.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}


TEST(OSHelpers, ReturnsStandardOutputOnly)
{
    struct Case {
        const char* what;
        std::vector<std::string> argv;
        std::string output;
        bool started;
    };
    const Case cases[] = {
        {"quotes reach bash intact", {"bash", "-c", "echo \"a b\""}, "a b\n", true},
        {"standard error is dropped", {"bash", "-c", "echo oops >&2"}, "", true},
        {"a flood on standard error cannot block", {"bash", "-c", "head -c 50000000 /dev/zero >&2; echo done"}, "done\n", true},
        {"large output is read whole", {"bash", "-c", "head -c 3000000 /dev/zero | tr '\\0' x"}, std::string(3000000, 'x'), true},
        {"standard input is empty", {"cat"}, "", true},
        {"a missing program", {"tarvok-no-such-program"}, "", false},
        {"no program", {}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = Clock::now();
        const RunResult r = OSHelpers::Run(c.argv, 10000);
        EXPECT_EQ(r.Output, c.output);
        EXPECT_EQ(r.Started, c.started);
        EXPECT_FALSE(r.TimedOut);
        EXPECT_LT(SecondsSince(start), 8.0);
    }
    EXPECT_EQ(OSHelpers::Run({"bash", "-c", "exit 7"}).ExitStatus, 7);
    EXPECT_EQ(OSHelpers::RunProgram({"printf", "%s|", "one arg", "$(two)"}), "one arg|$(two)|");
}

TEST(OSHelpers, StandardInputCanBeAFile)
{
    TempFolder tmp;
    const std::string file = tmp.path + "/input";
    std::ofstream(file) << "from the file";
    EXPECT_EQ(OSHelpers::Run({"cat"}, 5000, file).Output, "from the file");
}

TEST(OSHelpers, TheDeadlineKillsAndReapsTheProgram)
{
    struct Case {
        const char* what;
        std::string script;
    };
    // Each script prints its pid before it blocks, so the text captured up to the deadline already
    // holds it. In the first one exec keeps that pid when sleep replaces bash.
    const Case cases[] = {
        {"a sleeping program", "echo $$; exec sleep 60"},
        {"a program that ignores SIGTERM", "trap '' TERM; echo $$; while :; do sleep 0.05; done"},
        {"a program whose child holds the output", "sleep 60 & echo $$; wait"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = Clock::now();
        const RunResult r = OSHelpers::Run({"bash", "-c", c.script}, 300);
        EXPECT_TRUE(r.TimedOut);
        EXPECT_LT(SecondsSince(start), 5.0);
        const pid_t pid = std::atoi(r.Output.c_str());
        ASSERT_GT(pid, 0) << r.Output;
        EXPECT_FALSE(ProcessExists(pid)); // killed and reaped: no zombie left
        EXPECT_GE(r.ExitStatus, 128);
    }
}

TEST(OSHelpers, ABackgroundChildHoldingTheOutputDoesNotHoldTheCaller)
{
    const auto start = Clock::now();
    // bash exits at once, but sleep keeps bash's standard output open, so waiting for end of file
    // would last 30 seconds.
    const RunResult r = OSHelpers::Run({"bash", "-c", "sleep 30 & echo $!"}, 10000);
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_FALSE(r.TimedOut);
    EXPECT_EQ(r.ExitStatus, 0);
    const pid_t leftover = std::atoi(r.Output.c_str());
    // atoi gives 0 for empty text, and kill with 0 would signal the test's own process group.
    ASSERT_GT(leftover, 0);
    ::kill(leftover, SIGKILL);
}

TEST(OSHelpers, NoDescriptorIsInherited)
{
    const int fd = ::open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    ASSERT_GE(fd, 3);
    const std::string listed = OSHelpers::RunProgram({"readlink", "/proc/self/fd/" + std::to_string(fd)});
    EXPECT_EQ(listed, "");
    EXPECT_EQ(OSHelpers::RunProgram({"readlink", "/proc/self/fd/0"}), "/dev/null\n");
    ::close(fd);
}

TEST(OSHelpers, ArgumentsAreNeverReadByAShell)
{
    // A shell would create the marker in the working directory.
    TempFolder tmp;
    const std::string marker = "tarvok-ran-" + std::filesystem::path(tmp.path).filename().string();
    const std::string hostile = tmp.path + "/evil $(touch " + marker + ") x; touch " + marker + " `touch " + marker + "`";
    // The literal is split because a hex escape takes all hex digits that follow, and E would be
    // one of them.
    std::ofstream(hostile) << "\x7F" "ELF\x02";
    const std::string out = OSHelpers::RunProgram({"od", "-bc", "-N5", "-x", hostile});
    // od -b prints octal bytes: 0x7F is 177 and E, L, F are 105, 114, 106. Finding them shows that
    // the file was opened under its exact name.
    EXPECT_NE(out.find("177 105 114 106 002"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(LinuxUtils, KnowsWhetherItRunsAsRoot)
{
    EXPECT_EQ(LinuxUtils::IsRoot(), ::getuid() == 0);
}

} // namespace
