/*
 * Tests the keyboard engine without real devices: FIFOs in a temporary folder take the place of
 * keyboards, and the tests write raw input records into them. The engine reads the other end and
 * raises KeyPressed, which Presses collects while WaitFor runs the event loop. A FIFO can be
 * opened for non-blocking writing only while somebody reads it, so the engine has to be listening
 * before a Writer is made, and a failed open shows that nobody reads. The log is shared by the
 * tests, so messages are counted before and after a step.
 */
#include "table/KeyboardEngine.h"

#include "process/Logger.h"

#include "TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// A temporary folder holding FIFOs that stand in for keyboard devices.
class FifoFolder
{
public:
    // A failed mkfifo marks the test as failed but still returns the path, because ASSERT cannot
    // be used in a function that returns a value.
    std::string Make(const std::string& name) const
    {
        const std::string path = folder_.path + "/" + name;
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
        return path;
    }
    const std::string& Path() const { return folder_.path; }

private:
    TempFolder folder_;
};

// The writing end of a FIFO that the engine reads.
class Writer
{
public:
    // With O_NONBLOCK, opening a FIFO for writing fails at once when it has no reader, instead of
    // waiting for one. IsOpen therefore also answers whether the engine is reading this path.
    explicit Writer(const std::string& path) : fd_(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~Writer()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool IsOpen() const { return fd_ >= 0; }
    void Write(const std::vector<unsigned char>& bytes) const
    {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

private:
    int fd_;
};

// Builds one Linux input_event in its 64-bit layout of 24 bytes: 16 bytes of time, left zero, then
// the type at offset 16, the code at 18 and the value at 20, in the machine's own byte order.
std::vector<unsigned char> Record(uint16_t type, uint16_t code, int32_t value)
{
    std::vector<unsigned char> bytes(24, 0);
    std::memcpy(bytes.data() + 16, &type, 2);
    std::memcpy(bytes.data() + 18, &code, 2);
    std::memcpy(bytes.data() + 20, &value, 4);
    return bytes;
}

// Type 1 is a key event and value 1 means pressed; a release has value 0 and an auto-repeat value
// 2.
std::vector<unsigned char> Press(uint16_t code) { return Record(1, code, 1); }

// A key nobody reacts to, written last: once it arrives everything before it has been handled.
constexpr uint16_t Sentinel = 30; // KEY_A

// Runs the event loop between checks so that queued signals can be delivered to this thread;
// sleeping instead would hold them back. The condition is tested before the time limit, so one
// that already holds succeeds at once.
bool WaitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Collects the engine's key presses and where they were raised.
struct Presses {
    explicit Presses(KeyboardEngine& engine)
    {
        // Connected without a context object, so the lambda runs in whichever thread raises the
        // signal. That is what makes the thread check below meaningful.
        QObject::connect(&engine, &KeyboardEngine::KeyPressed, [this](EventCodes key) {
            keys.push_back(static_cast<int>(key));
            onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    }
    // Looks at the newest key only, so wait for the last key written: an earlier one may already
    // have been followed by another when the check runs.
    bool Until(int key)
    {
        return WaitFor([&] { return !keys.empty() && keys.back() == key; });
    }
    std::vector<int> keys;
    bool onUiThread = true;
};

size_t CountInLog(const std::string& text)
{
    const std::string log = Logger::BindableLog().Text();
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

TEST(KeyboardEngineTest, OnlyKeyPressesAreRaisedOnTheUiThread)
{
    FifoFolder folder;
    const std::string fifo = folder.Make("kbd");
    KeyboardEngine engine(fifo, folder.Path());
    ASSERT_TRUE(engine.IsListening());
    Presses presses(engine);
    Writer writer(fifo);
    ASSERT_TRUE(writer.IsOpen());

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // Of these eight records only the two presses, 67 and 109, may come through. The sentinel
    // after them proves that the other six were read and dropped, not merely late.
    const std::vector<Case> cases = {
        {"F9 press", Press(67)},
        {"F9 auto-repeat", Record(1, 67, 2)},
        {"F9 release", Record(1, 67, 0)},
        {"scan code", Record(4, 4, 458792)},
        {"synchronisation", Record(0, 0, 0)},
        {"relative motion", Record(2, 0, 1)},
        {"Page Down press", Press(109)},
        {"Page Down release", Record(1, 109, 0)},
    };
    for (const Case& c : cases)
        writer.Write(c.bytes);
    writer.Write(Press(Sentinel));

    ASSERT_TRUE(presses.Until(Sentinel));
    EXPECT_EQ(presses.keys, (std::vector<int>{67, 109, Sentinel}));
    EXPECT_TRUE(presses.onUiThread);
}

TEST(KeyboardEngineTest, RecordsSplitOrJoinedAcrossWritesCountOnce)
{
    FifoFolder folder;
    const std::string fifo = folder.Make("kbd");
    KeyboardEngine engine(fifo, folder.Path());
    Presses presses(engine);
    Writer writer(fifo);

    // One record in two pieces.
    const auto f9 = Press(67);
    // The first 10 of the record's 24 bytes. The event loop run that follows gives the reader time
    // to take them alone, before the other 14 arrive.
    writer.Write({f9.begin(), f9.begin() + 10});
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    writer.Write({f9.begin() + 10, f9.end()});
    ASSERT_TRUE(presses.Until(67));

    // A record and a half in one write, the rest of the second record in the next.
    auto joined = Press(68);
    const auto f11 = Press(87);
    // The write holds 24 + 5 = 29 bytes, so the reader has to keep the 5 left over until the next
    // 19 complete the F11 record.
    joined.insert(joined.end(), f11.begin(), f11.begin() + 5);
    writer.Write(joined);
    writer.Write({f11.begin() + 5, f11.end()});
    writer.Write(Press(Sentinel));

    ASSERT_TRUE(presses.Until(Sentinel));
    EXPECT_EQ(presses.keys, (std::vector<int>{67, 68, 87, Sentinel}));
}

TEST(KeyboardEngineTest, KeepsReadingWhenTheWriterComesBack)
{
    FifoFolder folder;
    const std::string fifo = folder.Make("kbd");
    KeyboardEngine engine(fifo, folder.Path());
    Presses presses(engine);
    {
        Writer first(fifo);
        first.Write(Press(67));
        // Waits before the scope closes the writer, so the first press has been handled before the
        // hang-up.
        ASSERT_TRUE(presses.Until(67));
    }
    // The reader reopens after the hang-up; wait until a new writer finds it there.
    std::unique_ptr<Writer> second;
    ASSERT_TRUE(WaitFor([&] {
        // Each attempt opens a new writer, which fails as long as the engine has not opened the
        // FIFO again.
        second = std::make_unique<Writer>(fifo);
        return second->IsOpen();
    }));
    second->Write(Press(104));
    ASSERT_TRUE(presses.Until(104));
    EXPECT_EQ(presses.keys, (std::vector<int>{67, 104}));
}

TEST(KeyboardEngineTest, StopsPromptlyWithAReadPending)
{
    FifoFolder folder;
    const std::string fifo = folder.Make("kbd");
    // The first round stops the engine with Dispose, the second with the destructor alone; both
    // must end a read that has nothing to return and close the FIFO.
    for (bool explicitDispose : {true, false}) {
        auto engine = std::make_unique<KeyboardEngine>(fifo, folder.Path());
        ASSERT_TRUE(engine->IsListening());
        Writer writer(fifo); // connected but silent: the reader waits
        const auto start = std::chrono::steady_clock::now();
        if (explicitDispose) {
            engine->Dispose();
            EXPECT_FALSE(engine->IsListening());
            engine->Dispose(); // twice is harmless
        }
        engine.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // Nobody reads the FIFO any more.
        EXPECT_FALSE(Writer(fifo).IsOpen());
    }
}

TEST(KeyboardEngineTest, OpenFailureLogsOnceAndLeavesHotkeysOff)
{
    FifoFolder folder;
    const std::string loop = folder.Path() + "/loop";
    // A link that points to itself exists but cannot be opened by any user, root included, which a
    // file without permissions would not guarantee.
    std::filesystem::create_symlink(loop, loop);
    struct Case {
        const char* what;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"missing device, no other keyboard", folder.Path() + "/missing"},
        {"missing folder", folder.Path() + "/none/kbd"},
        {"device that cannot be opened", loop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = CountInLog(KeyboardEngine::ListenFailedMessage);
        KeyboardEngine engine(c.path, folder.Path());
        EXPECT_FALSE(engine.IsListening());
        EXPECT_EQ(CountInLog(KeyboardEngine::ListenFailedMessage), before + 1);
    }
}

// When the configured device does not exist, the engine turns to the keyboards in the folder and
// reads them all. Finding some is not a failure, so the log count must stay the same.
TEST(KeyboardEngineTest, MissingBuiltInKeyboardReadsTheOtherKeyboards)
{
    FifoFolder folder;
    const std::string usb1 = folder.Make("pci-0000:00:14.0-usb-0:1:1.0-event-kbd");
    const std::string usb2 = folder.Make("pci-0000:00:14.0-usb-0:2:1.0-event-kbd");
    const std::string mouse = folder.Make("pci-0000:00:14.0-usb-0:3:1.0-event-mouse");
    const size_t before = CountInLog(KeyboardEngine::ListenFailedMessage);

    KeyboardEngine engine(folder.Path() + "/platform-i8042-serio-0-event-kbd", folder.Path());
    ASSERT_TRUE(engine.IsListening());
    EXPECT_EQ(CountInLog(KeyboardEngine::ListenFailedMessage), before);
    Presses presses(engine);

    EXPECT_FALSE(Writer(mouse).IsOpen()) << "only keyboards are read";
    Writer first(usb1);
    Writer second(usb2);
    ASSERT_TRUE(first.IsOpen());
    ASSERT_TRUE(second.IsOpen());
    first.Write(Press(67));
    // Two FIFOs have no order between them, so the first press must arrive before the second is
    // written.
    ASSERT_TRUE(presses.Until(67));
    second.Write(Press(68));
    ASSERT_TRUE(presses.Until(68));
    EXPECT_EQ(presses.keys, (std::vector<int>{67, 68}));
}

} // namespace
