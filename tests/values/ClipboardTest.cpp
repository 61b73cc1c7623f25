/*
 * Exercises ClipboardUtils against a live X selection: text set through it is read back by a
 * separate xclip process, and text put there by xsel is read back through it. The fixture gives
 * each test its own display and gathers reported failures in failures_, so a test can tell a quiet
 * failure from a reported one. PATH, the failure handler and the time-out are shared by the whole
 * process, which is why TearDown resets them. Where the content matters, a test first polls from
 * outside until the selection has changed hands, then asks ClipboardUtils.
 */
#include "values/Clipboard.h"

#include "TempFolder.h"
#include "XvfbDisplay.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// What an outside program finds on the CLIPBOARD selection (xclip: "xsel -o" itself can stall
// for seconds on a loaded machine).
std::string ReadOutside()
{
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    // The result is ignored on purpose of the polling caller: a run that fails or is too slow
    // yields whatever output has arrived, and the comparison in the loop decides whether to try
    // again.
    xclip.waitForFinished(10000);
    return xclip.readAllStandardOutput().toStdString();
}

// xsel hands the selection to a child that takes it over a moment after xsel returns: wait for it
// (generously: on a loaded machine one answer of the X selection can take seconds).
std::string ClipboardOnceItHolds(const std::string& expected)
{
    std::string seen;
    QElapsedTimer timer;
    timer.start();
    // The body runs at least once, and on time-out the last text seen is returned, so the caller's
    // comparison shows what was really there.
    do
        seen = ReadOutside();
    while (seen != expected && timer.elapsed() < 30000);
    return seen;
}

void WriteWithXsel(const std::string& text, const char* selection)
{
    QProcess xsel;
    // The child that stays behind to serve the selection inherits this output; with the null
    // device it has no pipe of ours to hold open.
    xsel.setStandardOutputFile(QProcess::nullDevice());
    xsel.start("xsel", {"-i", selection});
    xsel.write(text.data(), static_cast<qint64>(text.size()));
    // xsel -i reads up to end of file, so without closing the channel it would keep waiting for
    // more text and the wait below would time out.
    xsel.closeWriteChannel();
    ASSERT_TRUE(xsel.waitForFinished(10000));
}

// The test's own child processes (the X server among them).
std::string Children()
{
    // On Linux the main thread's id equals the process id, so this lists the children started by
    // the main thread, as process ids in one line of text.
    std::ifstream children("/proc/self/task/" + std::to_string(::getpid()) + "/children");
    return std::string(std::istreambuf_iterator<char>(children), {});
}


// A private display per test; PATH and the failure handler are put back afterwards.
class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.IsRunning()) << "Xvfb did not start";
        oldPath_ = qgetenv("PATH");
        // The handler captures this fixture, so it must be removed before the fixture is
        // destroyed. The caption goes first, which is what a check for a leading "Error: " relies
        // on.
        ClipboardUtils::SetFailureHandler([this](const std::string& message, const std::string& caption) {
            failures_.push_back(caption + ": " + message);
        });
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath_);
        ClipboardUtils::SetFailureHandler(nullptr);
        ClipboardUtils::SetTimeOut(ClipboardUtils::DefaultTimeOutMs);
    }

    // As a member it is constructed before SetUp runs and destroyed after TearDown.
    XvfbDisplay display_;
    QByteArray oldPath_;
    std::vector<std::string> failures_;
};

TEST_F(ClipboardTest, TextMakesTheRoundTripUnchanged)
{
    TempFolder tmp;
    // A temporary file created under TMPDIR would land in this folder and be caught by the
    // emptiness check at the end.
    qputenv("TMPDIR", QByteArray::fromStdString(tmp.path));
    const std::string marker = tmp.path + "/ran";
    struct Case {
        const char* what;
        std::string text;
    };
    // The large case is 3,145,728 bytes, far more than a Linux pipe holds by default, so it cannot
    // be handed over in one unread write. The split literal after \x9F keeps the following "e"
    // from being read as part of the hex escape.
    const std::vector<Case> cases = {
        {"address", "7FF6A000"},
        {"byte pattern", "48 8B 05 ?? ?? ?? ??"},
        {"non-ASCII", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93"},
        {"shell syntax is only text", "\"quoted\" 'single' $(touch " + marker + ") `touch " + marker + "`; touch " + marker},
        {"several lines", "first\nsecond\r\nthird\n"},
        {"large", std::string(3 * 1024 * 1024, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClipboardUtils::SetText(c.text);
        EXPECT_EQ(ClipboardOnceItHolds(c.text), c.text);
        EXPECT_EQ(ClipboardUtils::GetText(), c.text);
    }
    EXPECT_FALSE(std::filesystem::exists(marker)) << "no shell may see the text";
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path)) << "no temporary file may hold the text";
    EXPECT_TRUE(failures_.empty());
    qunsetenv("TMPDIR");
}

TEST_F(ClipboardTest, ReadsTheClipboardSelectionNotThePrimaryOne)
{
    // The two selections get different texts, so reading the wrong one shows up as "from primary".
    WriteWithXsel("from primary", "--primary");
    WriteWithXsel("from clipboard", "--clipboard");
    ASSERT_EQ(ClipboardOnceItHolds("from clipboard"), "from clipboard");
    EXPECT_EQ(ClipboardUtils::GetText(), "from clipboard");
}

TEST_F(ClipboardTest, BytesAreReadFromHexText)
{
    using Bytes = std::optional<std::vector<uint8_t>>;
    struct Case {
        std::string clipboard;
        bool canBeEmpty;
        Bytes bytes;
    };
    const Case cases[] = {
        {"48 8B 05", false, std::vector<uint8_t>{0x48, 0x8B, 0x05}},
        {"48 ?? 05", false, std::vector<uint8_t>{0x48, 0x00, 0x05}},
        {"hello", false, std::nullopt},
        {"488", false, std::nullopt},
        {"", false, std::nullopt},
        {"", true, std::vector<uint8_t>{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        ClipboardUtils::SetText(c.clipboard);
        ASSERT_EQ(ClipboardOnceItHolds(c.clipboard), c.clipboard);
        EXPECT_EQ(ClipboardUtils::GetBytes(c.canBeEmpty), c.bytes);
    }
}

TEST_F(ClipboardTest, EmptyClipboardReadsAsEmptyText)
{
    // Nothing has been copied on the fresh display; the answer is empty text, not nullopt, and no
    // failure is reported.
    EXPECT_EQ(ClipboardUtils::GetText(), "");
    EXPECT_TRUE(failures_.empty());
}

TEST_F(ClipboardTest, MissingProgramsAreQuiet)
{
    TempFolder empty;
    // With an empty folder as the whole PATH neither xsel nor xclip can be found. The read then
    // gives empty text, unlike the nullopt of a program that hangs.
    qputenv("PATH", QByteArray::fromStdString(empty.path));
    ClipboardUtils::SetText("lost");
    EXPECT_EQ(ClipboardUtils::GetText(), "");
    EXPECT_TRUE(failures_.empty());
}

TEST_F(ClipboardTest, HangingProgramIsKilledAtTheDeadlineAndReported)
{
    TempFolder bin;
    for (const char* name : {"xsel", "xclip"}) {
        const std::string path = bin.path + "/" + name;
        // exec replaces the shell with sleep under the same process id, so killing that id ends
        // the sleeper itself and leaves no orphan.
        std::ofstream(path) << "#!/bin/sh\nexec sleep 600\n";
        ::chmod(path.c_str(), 0755);
    }
    qputenv("PATH", QByteArray::fromStdString(bin.path) + ":" + oldPath_);
    ClipboardUtils::SetTimeOut(300);

    // Taken before the calls because the X server may already be in the list.
    const std::string before = Children();
    QElapsedTimer timer;
    timer.start();
    ClipboardUtils::SetText("never");
    EXPECT_EQ(ClipboardUtils::GetText(), std::nullopt);
    // Two deadlines of 300 ms add up to about 600 ms; the limit leaves room for a slow machine yet
    // is far below the 600 s sleep.
    EXPECT_LT(timer.elapsed(), 5000);
    // One report for the write and one for the read.
    ASSERT_EQ(failures_.size(), 2u);
    for (const std::string& failure : failures_)
        EXPECT_EQ(failure.rfind("Error: ", 0), 0u) << failure;

    // A child that was killed but not waited for would still be listed as a zombie.
    EXPECT_EQ(Children(), before) << "both programs were killed and reaped";
}

} // namespace
