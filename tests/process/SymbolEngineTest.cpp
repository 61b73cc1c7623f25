/*
 * Checks how symbol names become addresses, first on prepared nm text and small ELF files, then in
 * a running target. LoadBias works out how far a file was moved from its linked addresses, and
 * ParseNmOutput takes such an offset and adds it to the symbols that are not absolute. For the
 * live target a MemoryEngine attaches first, then hands out the symbols and modules and resolves
 * address expressions through the same names. Custom symbols ignore case, name their address in
 * return and take precedence in expressions, whereas nm names match exactly and do not name
 * addresses.
 */
#include <gtest/gtest.h>

#include <elf.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../target/PlantedPatterns.h"
#include "TestTarget.h"
#include "process/MemoryEngine.h"
#include "process/ModulesEngine.h"
#include "process/SymbolEngine.h"

namespace {

TEST(SymbolEngine, ParsesNmLines)
{
    // Type A marks an absolute symbol, so its value stays 0x10, while main becomes 0x1000 + 0x1139
    // = 0x2139. Trailing blanks are cut from target_value. Lines that are too short, lack a name
    // or have a non-hex address yield nothing, and the last line counts although no newline ends
    // it.
    const std::string nm =
        "0000000000001139 000000000000002b T main\n"
        "00000000000011c9 000000000000001c T ns::twoargs(int, double)\n"
        "0000000000000010 0000000000000000 A an_absolute\n"
        "0000000000004060 0000000000000004 D target_value   \n"
        "too short\n"
        "\n"
        "zzzz 0000000000000004 D not_hex\n"
        "0000000000004060 0000000000000004 D\n"
        "00000000000011c9 000000000000001c T std::vector<int, std::allocator<int> >::size() const";
    const std::vector<SymbolInfo> expected{
        {0x1000 + 0x1139, 0x2B, "main"},
        {0x1000 + 0x11C9, 0x1C, "ns::twoargs(int, double)"},
        {0x10, 0, "an_absolute"},
        {0x1000 + 0x4060, 4, "target_value"},
        {0x1000 + 0x11C9, 0x1C, "std::vector<int, std::allocator<int> >::size() const"},
    };
    EXPECT_EQ(SymbolEngine::ParseNmOutput(nm, 0x1000), expected);
}

// Writes a bare ELF header and program header table of the given type to a fresh file.
std::string WriteElf(const std::string& dir, uint16_t type, uint64_t firstVaddr)
{
    Elf64_Ehdr eh{};
    std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
    eh.e_ident[EI_CLASS] = ELFCLASS64;
    eh.e_type = type;
    // The program header table is written straight after the ELF header, so its offset is the
    // header's size.
    eh.e_phoff = sizeof eh;
    eh.e_phentsize = sizeof(Elf64_Phdr);
    eh.e_phnum = 2;
    Elf64_Phdr ph[2]{};
    // The PT_PHDR entry with address 0 stands before the PT_LOAD one, so a reader has to search by
    // type. Taking entry 0 would give a bias of 0x7F0000010000 instead of 0x7F0000000000 in the
    // second ET_DYN check.
    ph[0].p_type = PT_PHDR;
    ph[1].p_type = PT_LOAD;
    ph[1].p_vaddr = firstVaddr;
    const std::string path = dir + "/elf" + std::to_string(type);
    // The stream closes on return, which flushes the file before the caller's LoadBias opens it. A
    // second file of the same type replaces the first.
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(&eh), sizeof eh);
    f.write(reinterpret_cast<const char*>(ph), sizeof ph);
    return path;
}

TEST(SymbolEngine, RelocatesOnlyPositionIndependentFiles)
{
    char dir[] = "/tmp/tarvok-elfXXXXXX";
    // mkdtemp fills in the XXXXXX in place, hence the writable array instead of a string constant.
    ASSERT_NE(mkdtemp(dir), nullptr);
    EXPECT_EQ(SymbolEngine::LoadBias(WriteElf(dir, ET_DYN, 0), 0x555555554000), 0x555555554000);
    // The bias is the load address minus the first PT_LOAD's p_vaddr: 0x7F0000010000 - 0x10000 =
    // 0x7F0000000000. An ET_EXEC file runs at its linked addresses, so its bias is 0.
    EXPECT_EQ(SymbolEngine::LoadBias(WriteElf(dir, ET_DYN, 0x10000), 0x7F0000010000), 0x7F0000000000);
    EXPECT_EQ(SymbolEngine::LoadBias(WriteElf(dir, ET_EXEC, 0x400000), 0x400000), 0);
    // A file that is missing or not ELF gives nullopt, which callers can tell apart from a valid
    // bias of 0.
    EXPECT_EQ(SymbolEngine::LoadBias(std::string(dir) + "/missing", 0x1000), std::nullopt);
    {
        std::ofstream(std::string(dir) + "/text") << "#!/bin/sh\necho not elf\n";
    }
    EXPECT_EQ(SymbolEngine::LoadBias(std::string(dir) + "/text", 0x1000), std::nullopt);
    std::filesystem::remove_all(dir);
}

TEST(SymbolEngine, CustomSymbolsIgnoreCaseAndNameTheirAddress)
{
    SymbolEngine symbols;
    auto& custom = symbols.CustomSymbols();
    custom.Set("NewMem", 0x7F0000001000);
    EXPECT_EQ(symbols.GetSymbolFromName("newmem"), 0x7F0000001000);
    EXPECT_EQ(symbols.GetSymbolFromName("NEWMEM"), 0x7F0000001000);
    EXPECT_EQ(symbols.GetSymbolFromAddress(0x7F0000001000), "NewMem");
    EXPECT_EQ(symbols.GetSymbolFromAddress(0x7F0000001001), "");
    // GetSymbolFromName reports an unknown name as 0; FindSymbol returns an empty optional, so it
    // also distinguishes a symbol whose value is 0.
    EXPECT_EQ(symbols.GetSymbolFromName("unknown"), 0);
    EXPECT_FALSE(symbols.FindSymbol("unknown").has_value());
    custom.Set("NEWMEM", 0x2000);  // re-registering moves it and keeps the new spelling
    EXPECT_EQ(custom.List(), (std::vector<std::pair<std::string, int64_t>>{{"NEWMEM", 0x2000}}));
    EXPECT_TRUE(custom.Remove("newMem"));
    EXPECT_FALSE(custom.Remove("newMem"));
    EXPECT_FALSE(symbols.FindSymbol("NewMem").has_value());

    // Registering and resolving from several threads at once.
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // The thread number is part of the name, so no other thread can remove it between
                // this thread's Set and Find. The 50 names per thread recur, which mixes adding,
                // moving and removing.
                const std::string name = "sym" + std::to_string(t) + "_" + std::to_string(i % 50);
                custom.Set(name, i);
                EXPECT_TRUE(custom.Find(name).has_value());
                (void)custom.NameOf(i);
                if (i % 3 == 0)
                    custom.Remove(name);
            }
        });
    for (auto& th : threads)
        th.join();
}

// The symbols of a running target: its own names where it has them, libc's exported ones.
void ExpectTargetSymbols(TestTarget& target)
{
    MemoryEngine hub("/nonexistent/tarvok-test-keyboard");
    ASSERT_TRUE(hub.Attach(target.Pid()));
    const auto symbols = hub.Symbols();
    const auto modules = hub.Modules();
    ASSERT_TRUE(symbols && modules);
    struct Case { const char* name; int64_t address; };
    const std::vector<Case> cases{
        {PlantedPatterns::SymbolName, static_cast<int64_t>(target.Address("symbol_value"))},
        {PlantedPatterns::BlankName, static_cast<int64_t>(target.Address("twoargs"))},
        {"tarvok_known_code", static_cast<int64_t>(target.Address("known_code"))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(symbols->FindSymbol(c.name), c.address) << c.name;
        EXPECT_EQ(symbols->GetSymbolFromName(c.name), c.address) << c.name;
    }
    // EndAddress is 4 here, the size of the int32_t read below, so it holds a length and not an
    // address.
    EXPECT_EQ(symbols->Symbols().at(PlantedPatterns::SymbolName).EndAddress, 4);
    int32_t planted = 0;
    ASSERT_TRUE(hub.Memory()->ReadValue(symbols->GetSymbolFromName(PlantedPatterns::SymbolName), planted));
    EXPECT_EQ(planted, PlantedPatterns::SymbolValue);

    // A stripped library still names what it exports, where it is loaded.
    const ModuleEntry* libc = modules->GetModuleFromName("libc.so.6");
    ASSERT_NE(libc, nullptr);
    const auto malloc = symbols->FindSymbol("malloc");
    ASSERT_TRUE(malloc.has_value());
    // An address without the load offset would lie below libc's base, so the two bounds show that
    // the offset was applied.
    EXPECT_GT(static_cast<uint64_t>(*malloc), libc->ModBaseAddr);
    EXPECT_LT(static_cast<uint64_t>(*malloc), libc->ModEndAddr());

    // Address expressions resolve the same names.
    const uint64_t value = target.Address("symbol_value");
    EXPECT_EQ(hub.GetAddress(PlantedPatterns::SymbolName), value);
    // Numbers in an expression are hexadecimal, so "+10" adds 16 bytes.
    EXPECT_EQ(hub.GetAddress(std::string(PlantedPatterns::SymbolName) + "+10"), value + 0x10);
    // The quotes make the parser take the whole name as one symbol, and an offset may follow the
    // closing quote.
    EXPECT_EQ(hub.GetAddress("\"" + std::string(PlantedPatterns::BlankName) + "\""), target.Address("twoargs"));
    EXPECT_EQ(hub.GetAddress("\"" + std::string(PlantedPatterns::BlankName) + "\"+4"), target.Address("twoargs") + 4);

    EXPECT_FALSE(symbols->FindSymbol("ns::twoargs(int,").has_value());
    EXPECT_FALSE(symbols->FindSymbol("Tarvok_Symbol_Value").has_value()) << "nm names match exactly";
    EXPECT_EQ(symbols->GetSymbolFromAddress(target.Address("symbol_value")), "") << "nm names do not name addresses";

    // A script's symbol names its address and resolves in expressions, ahead of nm's names.
    symbols->CustomSymbols().Set("NewMem", static_cast<int64_t>(target.Address("buf")));
    EXPECT_EQ(hub.GetNameFromAddress(target.Address("buf")), "NewMem");
    EXPECT_EQ(hub.GetAddress("newmem+8"), target.Address("buf") + 8);
    // This comes last because the name no longer leads to the target's variable afterwards.
    symbols->CustomSymbols().Set(PlantedPatterns::SymbolName, 0x1000);
    EXPECT_EQ(hub.GetAddress(PlantedPatterns::SymbolName), 0x1000u);
}

TEST(SymbolEngine, ResolvesTheTargetsSymbolsWhereTheyAreLoaded)
{
    TestTarget target;
    ExpectTargetSymbols(target);
}

// A file name that a shell would run as commands is only ever an argument.
TEST(SymbolEngine, ModulePathsReachNoShell)
{
    char dir[] = "/tmp/tarvok-symXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string exe = std::string(dir) + "/t $(touch INJECTED);x";
    std::filesystem::copy_file(TestTarget::DefaultPath(), exe);
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    {
        TestTarget target(exe);
        ExpectTargetSymbols(target);
    }
    // A relative name is created in the working directory of whoever runs the command, so both
    // likely places are checked.
    EXPECT_FALSE(std::filesystem::exists("INJECTED"));
    EXPECT_FALSE(std::filesystem::exists(std::string(dir) + "/INJECTED"));
    std::filesystem::remove_all(dir);
}

}  // namespace
