#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "TestTarget.h"
#include "process/ExtendedProcess.h"
#include "process/Logger.h"
#include "process/MemoryAllocator.h"
#include "process/MemoryEngine.h"
#include "process/ModulesEngine.h"
#include "process/TargetMemory.h"

namespace {

using M = MemoryAllocator;
constexpr int64_t Page = 0x1000;

TEST(MemoryAllocator, AlignsSizesAndAddresses)
{
    struct Case { int64_t value, up, down; };
    const std::vector<Case> cases{
        {0, 0, 0}, {1, Page, 0}, {100, Page, 0}, {Page, Page, Page}, {Page + 1, 2 * Page, Page},
        {0x7F0000001234, 0x7F0000002000, 0x7F0000001000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M::AlignValueUp(c.value, Page), c.up) << c.value;
        EXPECT_EQ(M::AlignValueDown(c.value, Page), c.down) << c.value;
    }
    EXPECT_TRUE(M::IsIn32BitRange(0xFFFFFFFF));
    EXPECT_FALSE(M::IsIn32BitRange(0x100000000));
    EXPECT_FALSE(M::IsIn32BitRange(-1));
}

TEST(MemoryAllocator, PlacesNearestFreeSpaceWithinJumpReach)
{
    const int64_t code = 0x555555554000;
    const std::vector<M::Mapping> map{
        {0x400000, 0x401000},
        {code - 0x10000, code - 0x8000},  // 0x8000 free below the code
        {code, code + 0x5000},
        {code + 0x6000, code + 0x9000},  // a one-page hole: too small with the margins
        {0x7FFFF7000000, 0x7FFFF7200000},
        {0x7FFFFFFDE000, 0x7FFFFFFFF000, true},
    };
    struct Case
    {
        const char* name;
        int64_t nearby, size;
        std::vector<int64_t> firstPlaces;
    };
    const std::vector<Case> cases{
        // Both neighbouring gaps are in reach; the one below the code is nearer.
        {"inside the code", code + 0x1000, Page, {code - 0x2000, code + 0xA000}},
        {"two pages", code + 0x1000, 2 * Page, {code - 0x3000, code + 0xA000}},
        {"a free wish is taken as it is", code + 0x100000, Page, {code + 0x100000}},
        {"no wish: below the lowest mapping", 0, Page, {0x3FE000}},
    };
    for (const Case& c : cases) {
        const auto places = M::PlaceNear(map, c.nearby, c.size, Page);
        ASSERT_GE(places.size(), c.firstPlaces.size()) << c.name;
        for (size_t i = 0; i < c.firstPlaces.size(); ++i)
            EXPECT_EQ(places[i], c.firstPlaces[i]) << c.name << " #" << i;
        for (int64_t p : places) {
            if (c.nearby != 0) {
                EXPECT_TRUE(M::IsNear(p, c.size, c.nearby)) << c.name;
            }
            for (const auto& m : map)  // never on or touching a mapping
                EXPECT_TRUE(p + c.size < m.Start || p > m.End) << c.name << std::hex << " " << p;
        }
    }

    // Nothing free within reach: no place is offered rather than a far one.
    const std::vector<M::Mapping> full{{0x10000, 0x7FFFFFFFF000}};
    EXPECT_TRUE(M::PlaceNear(full, 0x40000000, Page, Page).empty());
    // Free space only just beyond reach is refused.
    const int64_t wish = 0x300000000;
    const std::vector<M::Mapping> far{{0x10000, wish + M::NearReach - Page}};
    for (int64_t p : M::PlaceNear(far, wish, Page, Page))
        EXPECT_TRUE(M::IsNear(p, Page, wish)) << std::hex << p;
    EXPECT_TRUE(M::PlaceNear(far, wish, Page, Page).empty());
    // Nothing is placed above the user address space, whatever the map lists up there.
    const std::vector<M::Mapping> top{{0x10000, 0x7FFFFFF00000}, {0x7FFFFFFDE000, 0x7FFFFFFE0000},
                                      {0x800000100000, 0x800000101000}};
    for (int64_t p : M::PlaceNear(top, 0x7FFFFFFF8000, 0x10000, Page))
        EXPECT_LE(p + 0x10000, 0x7FFFFFFFF000) << std::hex << p;
    // The stack's guard gap stays free.
    const std::vector<M::Mapping> stack{{0x10000, 0x7FFF00000000}, {0x7FFF80000000, 0x7FFF80021000, true},
                                        {0x7FFF80022000, 0x7FFFFFFFF000}};
    for (int64_t p : M::PlaceNear(stack, 0x7FFF80010000, Page, Page))
        EXPECT_LE(p + Page, 0x7FFF80000000 - 256 * Page) << std::hex << p;
}

// Wishes and sizes at the ends of the 64-bit range are answered, not overflowed.
TEST(MemoryAllocator, WishesAndSizesAtTheEndsOfTheRange)
{
    const int64_t top = INT64_MAX - (Page - 1);  // the highest page-aligned wish
    struct Case { const char* name; int64_t address, size, nearby; bool near; };
    const std::vector<Case> cases{
        {"cave on the highest wish", top, Page, top, true},
        {"cave just below the highest wish", top - M::NearReach, Page, top, true},
        {"cave on the lowest wish", INT64_MIN, Page, INT64_MIN, true},
        {"user space from the highest wish", 0x7FFFF7000000, Page, top, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(M::IsNear(c.address, c.size, c.nearby), c.near) << c.name;

    const std::vector<M::Mapping> map{{0x400000, 0x401000}, {0x7FFFF7000000, 0x7FFFF7200000}};
    EXPECT_TRUE(M::PlaceNear(map, top, Page, Page).empty()) << "no room within reach of a wish above user space";
    EXPECT_TRUE(M::PlaceNear(map, 0, INT64_MAX, Page).empty()) << "no room for more than the address space";
    EXPECT_TRUE(M::PlaceNear(map, 0x500000, INT64_MAX, Page).empty());

    // A size no address space holds is refused before gdb is asked.
    TestTarget target;
    const auto process = ExtendedProcess::Create(target.Pid());
    ASSERT_TRUE(process);
    const size_t before = Logger::BindableLog().Text().size();
    for (const int64_t size : {INT64_MAX, INT64_MAX - Page, int64_t{0x800000000000}})
        EXPECT_EQ(M::Allocate(*process, static_cast<int64_t>(target.Address("known_code")), size), -1) << size;
    const std::string log = Logger::BindableLog().Text().substr(before);
    EXPECT_NE(log.find("Failed to remotely allocate memory"), std::string::npos) << log;
    EXPECT_EQ(log.find("Gdb output"), std::string::npos) << log;
}

TEST(MemoryAllocator, BuildsGdbCommandLines)
{
    const auto mmap = M::GdbMmapArgv(1234, 0x7F0000000000, 0x2000, M::ProtAll,
                                     M::MapPrivate | M::MapAnonymous | M::MapFixedNoReplace);
    const std::vector<std::string> expected{
        "gdb", "-batch", "-nx", "-q", "-iex", "set debuginfod enabled off", "-p", "1234",
        "-ex", "call (void*)mmap(0x7F0000000000, 0x2000, 0x7, 0x100022, -1, 0)", "-ex", "detach"};
    EXPECT_EQ(mmap, expected);
    const auto munmap = M::GdbMunmapArgv(99, 0x3FE000, 0x3000);
    EXPECT_EQ(munmap.at(7), "99");
    EXPECT_EQ(munmap.at(9), "call (int)munmap(0x3FE000, 0x3000)");
}

TEST(MemoryAllocator, ReadsGdbResults)
{
    struct Case { const char* output; std::optional<int64_t> pointer, integer; };
    const std::vector<Case> cases{
        {"$1 = (void *) 0x7f12a4c00000\n", 0x7F12A4C00000, std::nullopt},
        {"$1 = 1\n$2 = (void *) 0x3f2000\r\n[Inferior 1 (process 5) detached]\n", 0x3F2000, 1},
        {"$1 = (void *) 0xffffffffffffffff\n", -1, std::nullopt},
        {"ptrace: No such process.\n", std::nullopt, std::nullopt},
        {"$1 = (void *) 0xzz\n", std::nullopt, std::nullopt},
        {"x$1 = (void *) 0x10\n", std::nullopt, std::nullopt},
        {"0x00007f in pause ()\n$1 = 0\n", std::nullopt, 0},
        {"$12 = -1\n", std::nullopt, -1},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M::ParseGdbPointer(c.output), c.pointer) << c.output;
        EXPECT_EQ(M::ParseGdbInteger(c.output), c.integer) << c.output;
    }
}

// The maps line that starts at address ("" when none).
std::string MapsLine(int pid, int64_t address)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::ostringstream start;
    start << std::hex << address << "-";
    for (std::string line; std::getline(maps, line);)
        if (line.rfind(start.str(), 0) == 0)
            return line;
    return {};
}

// A HOME whose gdb startup file would shift gdb's value history and print noise.
struct HostileHome
{
    char dir[32] = "/tmp/tarvok-homeXXXXXX";
    std::string old;
    HostileHome()
    {
        if (!mkdtemp(dir))
            throw std::runtime_error("mkdtemp");
        std::ofstream(std::string(dir) + "/.gdbinit") << "print 1\nprint 2\necho noise\n";
        if (const char* h = getenv("HOME"))
            old = h;
        setenv("HOME", dir, 1);
    }
    ~HostileHome()
    {
        setenv("HOME", old.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
};

TEST(MemoryAllocator, AllocatesNearTheWishInTheTargetAndFreesIt)
{
    TestTarget target;
    const auto process = ExtendedProcess::Create(target.Pid());
    ASSERT_TRUE(process);
    const int64_t code = static_cast<int64_t>(target.Address("known_code"));
    struct Case
    {
        const char* name;
        int64_t nearby, size;
        int protection;
        const char* permissions;
        int64_t mappedSize;
        bool hostileHome;
    };
    const std::vector<Case> cases{
        {"code cave near code", code, 0, M::ProtAll, "rwxp", Page, false},
        {"the size asked, data only, whatever HOME says", code, 0x2801, M::ProtRead | M::ProtWrite, "rw-p", 3 * Page, true},
        {"no wish", 0, 100, M::ProtAll, "rwxp", Page, false},
    };
    for (const Case& c : cases) {
        std::optional<HostileHome> home;
        if (c.hostileHome)
            home.emplace();
        const int64_t a = M::Allocate(*process, c.nearby, c.size, c.protection);
        ASSERT_NE(a, -1) << c.name;
        const std::string line = MapsLine(target.Pid(), a);
        std::ostringstream expected;
        expected << std::hex << a << "-" << a + c.mappedSize << " " << c.permissions << " 00000000 00:00 0";
        EXPECT_EQ(line.substr(0, expected.str().size()), expected.str()) << c.name << ": " << line;
        if (c.nearby != 0) {
            EXPECT_TRUE(M::IsNear(a, c.mappedSize, c.nearby)) << c.name << std::hex << " " << a;
            EXPECT_LT(std::abs(a - c.nearby), 0x80000000ll) << c.name;
        }

        // Written through the memory file, seen by the target itself.
        auto memory = TargetMemory::Open(target.Pid(), false);
        ASSERT_TRUE(memory);
        const std::vector<uint8_t> bytes{0xC3, 0x90, 0x5A, 0xA5};
        ASSERT_TRUE(memory->Write(a + c.mappedSize - 4, bytes)) << c.name;
        EXPECT_EQ(target.Peek(a + c.mappedSize - 4, 4), bytes) << c.name;

        EXPECT_TRUE(M::Deallocate(*process, a)) << c.name;
        EXPECT_EQ(MapsLine(target.Pid(), a), "") << c.name;
    }
    // Scripts allocate through the attached module list, with one page by default.
    MemoryEngine hub("/nonexistent/tarvok-test-keyboard");
    ASSERT_TRUE(hub.Attach(target.Pid()));
    const int64_t cave = hub.Modules()->Allocate(code);
    ASSERT_NE(cave, -1);
    EXPECT_TRUE(M::IsNear(cave, Page, code));
    EXPECT_NE(MapsLine(target.Pid(), cave).find(" rwxp "), std::string::npos) << MapsLine(target.Pid(), cave);
    EXPECT_TRUE(hub.Modules()->Deallocate(cave));
    EXPECT_EQ(MapsLine(target.Pid(), cave), "");

    // The target carries on, not stopped and no longer traced.
    EXPECT_EQ(target.Get("i32"), std::to_string(Planted::I32));
    std::ifstream status("/proc/" + std::to_string(target.Pid()) + "/status");
    std::string text((std::istreambuf_iterator<char>(status)), {});
    EXPECT_NE(text.find("TracerPid:\t0\n"), std::string::npos);
}

TEST(MemoryAllocator, ReportsFailuresAsFailures)
{
    TestTarget target;
    const auto process = ExtendedProcess::Create(target.Pid());
    ASSERT_TRUE(process);
    // munmap refuses an address that is not page-aligned.
    size_t before = Logger::BindableLog().Text().size();
    EXPECT_FALSE(M::Deallocate(*process, static_cast<int64_t>(target.Address("i32"))));
    EXPECT_NE(Logger::BindableLog().Text().find("Failed to deallocate memory at", before), std::string::npos);

    // Once the pid no longer names the process, gdb is not even started.
    target.Kill();
    before = Logger::BindableLog().Text().size();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(M::Allocate(*process, 0, 0), -1);
    EXPECT_FALSE(M::Deallocate(*process, 0x10000));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    EXPECT_NE(Logger::BindableLog().Text().find("Failed to remotely allocate memory", before), std::string::npos);
}

}  // namespace
