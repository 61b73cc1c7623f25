#include <atomic>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "TestTarget.h"
#include "process/LinuxApi.h"
#include "process/Logger.h"
#include "process/MemoryEngine.h"
#include "process/ModulesEngine.h"

namespace {

// A hub of its own per test: its keyboard engine reads a device that does not exist.
std::unique_ptr<MemoryEngine> NewHub()
{
    return std::make_unique<MemoryEngine>("/nonexistent/tarvok-test-keyboard");
}


struct Recorder {
    std::vector<std::string> names;
    explicit Recorder(MemoryEngine& hub)
    {
        QObject::connect(&hub, &MyViewModel::PropertyChanged, [this](const QString& name) { names.push_back(name.toStdString()); });
    }
};

std::string LogSince(int before)
{
    return Logger::BindableLog().Text().substr(static_cast<size_t>(before));
}

TEST(MemoryEngine, BeforeAttachNothingIsThere)
{
    auto hub = NewHub();
    EXPECT_FALSE(hub->IsAttached());
    EXPECT_EQ(hub->ProcessID(), -1);
    EXPECT_EQ(hub->ProcessName(), "No Process Selected");
    EXPECT_EQ(hub->Target(), nullptr);
    EXPECT_EQ(hub->TargetProcess(), nullptr);
    EXPECT_EQ(hub->Memory(), nullptr);
    EXPECT_EQ(hub->Modules(), nullptr);
    EXPECT_EQ(hub->Symbols(), nullptr);
    EXPECT_EQ(hub->Lua(), nullptr);
    EXPECT_EQ(hub->MemoryScanner(), nullptr);
    EXPECT_EQ(hub->GetNameFromAddress(0x401000, false, true, true), "401000");
    for (int flags = 0; flags < 8; ++flags)
        EXPECT_EQ(hub->GetNameFromAddress(0, flags & 1, flags & 2, flags & 4), "0");
    EXPECT_EQ(hub->GetAddress(""), 0u);
}

TEST(MemoryEngine, AttachPublishesTargetAndNotifiesInOrder)
{
    TestTarget target;
    auto hub = NewHub();
    Recorder recorder(*hub);
    const int before = Logger::BindableLog().Count();

    ASSERT_TRUE(hub->Attach(target.Pid()));

    EXPECT_TRUE(hub->IsAttached());
    EXPECT_EQ(hub->ProcessID(), target.Pid());
    EXPECT_EQ(hub->ProcessName(), "tarvok-test-tar"); // the kernel's 15-character name
    EXPECT_FALSE(hub->TargetProcess()->Is32Bit());
    EXPECT_EQ(hub->TargetProcess()->FullPath(), target.Executable());
    EXPECT_NE(hub->Modules(), nullptr);
    EXPECT_NE(hub->Symbols(), nullptr);
    EXPECT_NE(hub->Lua(), nullptr);
    EXPECT_NE(hub->MemoryScanner(), nullptr);
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"Modules", "Symbols", "Lua", "MemoryScanner", "TargetProcess",
                                                         "ProcessID", "ProcessName", "IsAttached"}));
    EXPECT_NE(LogSince(before).find("Successfully attached to: tarvok-test-tar\n"), std::string::npos);

    int32_t value = 0;
    ASSERT_TRUE(hub->Memory()->ReadValue(target.Address("i32"), value));
    EXPECT_EQ(value, Planted::I32);

    // The picker's name wins over the kernel's.
    ASSERT_TRUE(hub->Attach(ProcessDescription{target.Pid(), "tarvok-test-target"}));
    EXPECT_EQ(hub->ProcessName(), "tarvok-test-target");
    EXPECT_EQ(recorder.names.size(), 16u);
}

TEST(MemoryEngine, FailedAttachKeepsTheEarlierTarget)
{
    TestTarget target;
    auto hub = NewHub();
    ASSERT_TRUE(hub->Attach(target.Pid()));
    const auto before = hub->Target();
    Recorder recorder(*hub);

    int ended = 0;
    {
        TestTarget gone;
        ended = gone.Pid();
    }
    struct Case {
        const char* what;
        int pid;
        const char* logged;
    };
    const Case cases[] = {
        {"no such pid", 999999999, "Invalid filedescriptor, errno: ENOENT_No_such_file_or_directory (0x2)"},
        {"an ended process", ended, "Invalid filedescriptor, errno: ENOENT_No_such_file_or_directory (0x2)"},
        {"a kernel thread", 2, "Invalid filedescriptor, errno: ESRCH_No_such_process (0x3)"},
        {"pid 0", 0, "Invalid filedescriptor, errno: ESRCH_No_such_process (0x3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int logBefore = Logger::BindableLog().Count();
        EXPECT_FALSE(hub->Attach(c.pid));
        EXPECT_NE(LogSince(logBefore).find(c.logged), std::string::npos) << LogSince(logBefore);
        EXPECT_EQ(hub->Target(), before);
        EXPECT_EQ(hub->ProcessID(), target.Pid());
        EXPECT_TRUE(recorder.names.empty());
    }
    // Still usable.
    ASSERT_TRUE(hub->Memory()->WriteValue(target.Address("i32"), int32_t{4242}));
    EXPECT_EQ(target.Get("i32"), "4242");
}

TEST(MemoryEngine, ReattachClosesTheOldDescriptorWhenTheLastHolderDrops)
{
    TestTarget target;
    auto hub = NewHub();
    ASSERT_TRUE(hub->Attach(target.Pid()));
    auto held = hub->Memory(); // a worker's copy
    const int oldFd = held->Descriptor();
    ASSERT_TRUE(hub->Attach(target.Pid()));
    EXPECT_NE(hub->Memory(), held);
    int32_t value = 0;
    EXPECT_TRUE(held->ReadValue(target.Address("i32"), value)); // the worker keeps working
    held.reset();
    EXPECT_EQ(fcntl(oldFd, F_GETFD), -1);
}

TEST(MemoryEngine, NamesAddressesByModule)
{
    TestTarget target;
    auto hub = NewHub();
    ASSERT_TRUE(hub->Attach(target.Pid()));
    const ModuleEntry* main = hub->Modules()->MainModule();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Module, "tarvok-test-target");
    const uint64_t address = target.Address("i32");
    const std::string expected = "tarvok-test-target+" + TestTarget::Hex(address - main->ModBaseAddr);
    EXPECT_EQ(hub->GetNameFromAddress(address, false, true, true), expected);
    EXPECT_EQ(hub->GetNameFromAddress(main->ModBaseAddr, false, true, false), "tarvok-test-target+0");
    EXPECT_EQ(hub->GetNameFromAddress(address, false, false, false), TestTarget::Hex(address));
}

TEST(MemoryEngine, TheProgramHubAndLinuxApiFailBeforeAttach)
{
    // A fresh process: the program's hub has never attached there. Standard input is a regular
    // file, so a descriptor 0 taken for "none" would read it.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            char path[] = "/tmp/tarvok-stdin-XXXXXX";
            const int fd = ::mkstemp(path);
            (void)!::write(fd, "0123456789abcdef", 16);
            ::lseek(fd, 0, SEEK_SET);
            ::dup2(fd, 0);
            ::unlink(path);
            std::vector<uint8_t> bytes;
            int32_t value = 7;
            const bool ok = !MemoryEngine::Instance().IsAttached() && !LinuxApi::Read(0, 4, bytes) &&
                            bytes == std::vector<uint8_t>(4, 0) && !LinuxApi::Read(0, value) && value == 0 &&
                            LinuxApi::ReadSome(0, bytes) == -1 && LinuxApi::ReadPointer(0) == 0 &&
                            !LinuxApi::Write(0, bytes) && !LinuxApi::WriteValue(0, int32_t{1}) &&
                            !LinuxApi::WriteAscii(0, "abc");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MemoryEngine, TheProgramHubServesLinuxApi)
{
    TestTarget target;
    ASSERT_TRUE(MemoryEngine::Instance().Attach(target.Pid()));
    const uint64_t address = target.Address("i64");
    int64_t value = 0;
    ASSERT_TRUE(LinuxApi::Read(address, value));
    EXPECT_EQ(value, Planted::I64);
    EXPECT_TRUE(LinuxApi::WriteValue(address, int64_t{-77}));
    EXPECT_EQ(target.Get("i64"), "-77");
    EXPECT_EQ(LinuxApi::ReadPointer(target.Address("ptr")), target.Address("i32"));
    EXPECT_TRUE(LinuxApi::WriteAscii(target.Address("str"), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e")));
    EXPECT_EQ(target.Get("str"), "Gr??e Tarvok");
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(LinuxApi::Read(target.Address("bytes"), 4, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 2, 3}));
}

} // namespace

namespace {

// Workers keep reading through whatever snapshot they loaded while the UI thread re-attaches;
// run under ThreadSanitizer this shows the hand-over is free of races.
TEST(MemoryEngine, WorkersReadWhileAttachReplacesTheTarget)
{
    TestTarget target;
    auto hub = NewHub();
    ASSERT_TRUE(hub->Attach(target.Pid()));
    const uint64_t address = target.Address("i32");
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&] {
            while (!stop.load()) {
                const auto snapshot = hub->Target();
                int32_t value = 0;
                if (!snapshot || !snapshot->Memory->ReadValue(address, value) || value != Planted::I32)
                    ++failures;
                if (hub->GetNameFromAddress(address).rfind("tarvok-test-target+", 0) != 0)
                    ++failures;
                if (hub->ProcessID() != target.Pid() || !snapshot->Modules->MainModule())
                    ++failures;
                ++reads;
            }
        });
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(hub->Attach(target.Pid())) << "the workers are joined before the test ends";
    while (reads.load() < 100)
        std::this_thread::yield();
    stop = true;
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
