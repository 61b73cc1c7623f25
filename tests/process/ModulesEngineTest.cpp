#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "TestTarget.h"
#include "process/ModulesEngine.h"
#include "process/ProcessIdentity.h"

namespace {

using P = MemoryMapPermissions;

TEST(MemoryMap, ParsesEveryLineForm)
{
    struct Case {
        const char* line;
        uint64_t start, end;
        const char* perms;
        P flags;
        const char* path;
    };
    const Case cases[] = {
        {"7f3a1c000000-7f3a1c021000 r-xp 00000000 08:01 1234 /usr/lib/libfoo.so", 0x7f3a1c000000, 0x7f3a1c021000, "r-xp",
         P::Readable | P::Executable, "/usr/lib/libfoo.so"},
        {"003fa000-003fb000 rw-p 00000000 00:00 0", 0x3fa000, 0x3fb000, "rw-p", P::Readable | P::Writable, ""},
        {"7f00-7f10 r--p 00000000 08:01 77    /opt/my lib.so", 0x7f00, 0x7f10, "r--p", P::Readable, "/opt/my lib.so"},
        {"1000-2000 rw-s 00000000 00:05 9 /dev/shm/x", 0x1000, 0x2000, "rw-s", P::Readable | P::Writable | P::Shared,
         "/dev/shm/x"},
        {"1000-2000 ---p 00000000 00:00 0", 0x1000, 0x2000, "---p", P::None, ""},
        {"ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0                  [vsyscall]", 0xffffffffff600000,
         0xffffffffff601000, "--xp", P::Executable, "[vsyscall]"},
        {"7f0000000000-7f0080000000 rw-p 00000000 00:00 0", 0x7f0000000000, 0x7f0080000000, "rw-p",
         P::Readable | P::Writable, ""},
        {"zz-2000 rw-p 0 0 0", 0, 0, "rw-p", P::Readable | P::Writable, ""},
        {"1000-zz rw-p 0 0 0", 0x1000, 0, "rw-p", P::Readable | P::Writable, ""},
        {"-2000 rw-p 0 0 0", 0, 0, "rw-p", P::Readable | P::Writable, ""},
        {"10002000 r 0 0 0", 0, 0, "r", P::Readable, ""},
        {"", 0, 0, "", P::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const MemoryMapEntry e = ModulesEngine::ParseMemoryMapLine(c.line);
        EXPECT_EQ(e.Address, c.start);
        EXPECT_EQ(e.EndAddress, c.end);
        EXPECT_EQ(e.PermissionString, c.perms);
        EXPECT_EQ(e.Permission, c.flags);
        EXPECT_EQ(e.FilePath, c.path);
    }
    // A mapping of 2 GiB keeps its true size.
    EXPECT_EQ(ModulesEngine::ParseMemoryMapLine(cases[6].line).RegionSize(), 0x80000000u);
    EXPECT_EQ(ModulesEngine::ParseMemoryMapLine(cases[6].line).RegionSizeHex(), "80000000");
    const auto entry = ModulesEngine::ParseMemoryMapLine(cases[3].line);
    EXPECT_TRUE(entry.IsReadable() && entry.IsWritable() && entry.IsShared() && !entry.IsExecutable());
    EXPECT_EQ(entry.AddressHex(), "1000");
    EXPECT_EQ(ModulesEngine::ParseMemoryMap("1000-2000 r--p 0 0 0\n2000-3000 rw-p 0 0 0\n").size(), 2u);
}

// A canned map: the executable lies above a library, a file without r-x, a pseudo-name, gaps.
const char* kMap = "1000-2000 r--p 00000000 08:01 1 /lib/liba.so\n"
                   "2000-4000 r-xp 00001000 08:01 1 /lib/liba.so\n"
                   "4000-5000 rw-p 00000000 00:00 0\n"
                   "5000-6000 r--p 00000000 08:01 2 /usr/share/data.bin\n"
                   "6000-7000 r-xp 00000000 08:01 3 /lib/libb.so\n"
                   "8000-9000 r-xp 00000000 08:01 3 /lib/libb.so\n"
                   "9000-a000 r-xp 00000000 00:00 0 [vdso]\n"
                   "10000-11000 r--p 00000000 08:01 4 /bin/game\n"
                   "11000-13000 r-xp 00001000 08:01 4 /bin/game\n"
                   "13000-14000 rw-p 00003000 08:01 4 /bin/game\n";

TEST(Modules, FollowTheMappingRules)
{
    const ModulesEngine engine(ModulesEngine::ParseMemoryMap(kMap), "/bin/game");
    const auto& modules = engine.Modules();
    ASSERT_EQ(modules.size(), 4u);
    struct Expect {
        const char* name;
        uint64_t base, size;
    };
    const Expect expected[] = {
        {"game", 0x10000, 0x4000}, // the executable first
        {"liba.so", 0x1000, 0x3000},
        {"libb.so", 0x6000, 0x1000}, // not contiguous: two modules
        {"libb.so", 0x8000, 0x1000},
    };
    for (size_t i = 0; i < modules.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(modules[i].Module, expected[i].name);
        EXPECT_EQ(modules[i].ModBaseAddr, expected[i].base);
        EXPECT_EQ(modules[i].ModBaseSize, expected[i].size);
    }
    EXPECT_EQ(engine.MainModule()->ExePath, "/bin/game");
    EXPECT_EQ(modules[1].ModuleWithoutExtension(), "liba");
    EXPECT_EQ(modules[0].ModuleWithoutExtension(), "game");
    EXPECT_EQ(modules[0].ModBaseHexAddr(), "10000");
    EXPECT_EQ(modules[0].ModBaseHexSize(), "4000");
}

TEST(Modules, LookUpByAddressAndName)
{
    const ModulesEngine engine(ModulesEngine::ParseMemoryMap(kMap), "/bin/game");
    struct Case {
        uint64_t address;
        const char* name; // "" for none
    };
    const Case cases[] = {
        {0x1000, "liba.so+0"},       // a module below the executable is still found
        {0x3FFF, "liba.so+2FFF"},
        {0x4000, "liba.so+3000"},    // one past the end still names it
        {0x4001, ""},                // a gap
        {0x6FFF, "libb.so+FFF"},
        {0x9800, ""},                // [vdso] is no module
        {0x10000, "game+0"},
        {0x12345, "game+2345"},
        {0x14000, "game+4000"},
        {0x500, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(engine.GetModuleNameFromAddress(c.address, true), c.name);
    }
    EXPECT_EQ(engine.GetModuleNameFromAddress(0x12345, false), "game");
    EXPECT_EQ(engine.GetModuleFromAddress(0x10000, true), engine.MainModule());
    EXPECT_EQ(engine.GetModuleFromAddress(0x10001, true), nullptr);

    // Two adjacent modules: the address where one ends and the next starts is the next one's.
    const ModulesEngine adjacent(ModulesEngine::ParseMemoryMap("1000-2000 r-xp 0 0 1 /a\n2000-3000 r-xp 0 0 1 /b\n"), "");
    EXPECT_EQ(adjacent.GetModuleNameFromAddress(0x2000, true), "b+0");

    EXPECT_EQ(engine.GetModuleFromName("LIBA.SO"), &engine.Modules()[1]);
    EXPECT_EQ(engine.GetModuleFromName("\"liba.so\""), &engine.Modules()[1]);
    EXPECT_EQ(engine.GetModuleFromName("liba"), nullptr);
    EXPECT_EQ(engine.GetModuleFromName("libb.so"), &engine.Modules()[2]); // the first of that name
    EXPECT_EQ(engine.GetModuleFromName("$PROCESS"), engine.MainModule());
    EXPECT_EQ(engine.GetModuleFromName(""), nullptr);
    const ModulesEngine none(std::vector<MemoryMapEntry>{}, "");
    EXPECT_EQ(none.GetModuleFromName("$process"), nullptr);
    EXPECT_EQ(none.MainModule(), nullptr);
}

std::string ReadMaps(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Modules, MatchTheLiveMemoryMap)
{
    TestTarget target;
    const ModulesEngine engine(target.Pid(), *ProcessIdentity::StartTime(target.Pid()));
    const std::string maps = ReadMaps(target.Pid());

    // Every line of the maps file, in order.
    std::vector<std::string> lines;
    std::istringstream in(maps);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const auto& regions = engine.MemoryRegions();
    ASSERT_EQ(regions.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        std::string range, perms;
        fields >> range >> perms;
        EXPECT_EQ(range, fmt::format("{:08x}-{:08x}", regions[i].Address, regions[i].EndAddress)) << lines[i];
        EXPECT_EQ(perms, regions[i].PermissionString);
    }

    const ModuleEntry* main = engine.MainModule();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Module, "tarvok-test-target");
    EXPECT_EQ(main->ExePath, target.Executable());
    uint64_t firstExeLine = 0;
    for (const auto& r : regions)
        if (r.FilePath == target.Executable()) {
            firstExeLine = r.Address;
            break;
        }
    EXPECT_EQ(main->ModBaseAddr, firstExeLine);
    EXPECT_LE(main->ModBaseAddr, target.Address("i32"));
    EXPECT_GT(main->ModEndAddr(), target.Address("i32"));
    const ModuleEntry* libc = engine.GetModuleFromName("LIBC.SO.6");
    ASSERT_NE(libc, nullptr);
    EXPECT_NE(maps.find(fmt::format("{:x}-", libc->ModBaseAddr)), std::string::npos);
    // The path through map_files opens the mapped file itself.
    std::ifstream mapped(main->MapFilesPath, std::ios::binary);
    char magic[4] = {};
    mapped.read(magic, 4);
    EXPECT_EQ(std::string(magic, 4), "\x7F" "ELF");

    // A fresh map shows a new mapping; reads from many threads at once agree.
    const uint64_t page = target.Map(4096 * 3, "r-x");
    std::vector<std::optional<std::vector<MemoryMapEntry>>> results(8);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&engine, &r] { r = engine.EnumerateMemoryRegionsThreadSafe(); });
    for (auto& t : threads)
        t.join();
    for (const auto& r : results) {
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->size(), results[0]->size());
        EXPECT_TRUE(std::any_of(r->begin(), r->end(), [&](const MemoryMapEntry& e) {
            return e.Address == page && e.EndAddress == page + 4096 * 3 && e.PermissionString == "r-xp";
        }));
    }

    // Once the target has ended, the map cannot be read (a reused pid would be a stranger's).
    target.Kill();
    EXPECT_FALSE(engine.LoadMemoryMap().has_value());
}

} // namespace
