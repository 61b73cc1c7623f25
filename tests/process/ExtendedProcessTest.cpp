/*
 * Checks what is learned about a running process: its bitness, name, paths and start time, and
 * which ids give no process at all. Bitness is first tried on small handmade files, then on a live
 * target. The second test attaches to a target whose path contains shell commands and checks that
 * programs run on that path take it as plain text.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "TestTarget.h"
#include "TempFolder.h"
#include "process/ExtendedProcess.h"
#include "process/MemoryEngine.h"
#include "process/OSHelpers.h"

namespace {


TEST(ExtendedProcess, TellsTheBitnessFromTheElfClass)
{
    TempFolder tmp;
    struct Case {
        const char* what;
        std::string bytes;
        bool is32;
    };
    // The byte after "ELF" is the class, 1 for 32-bit and 2 for 64-bit. The literals are split
    // after \x7F because the E would otherwise be read as another hex digit.
    const Case cases[] = {
        {"32-bit ELF", std::string("\x7F" "ELF\x01\x01\x01", 7), true},
        {"64-bit ELF", std::string("\x7F" "ELF\x02\x01\x01", 7), false},
        {"two bytes", "\x7F" "E", false},
        {"empty file", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = tmp.path + "/f";
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before it is read. Truncating keeps a longer earlier case from showing through.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(ExtendedProcess::IsElf32File(file), c.is32);
    }
    EXPECT_FALSE(ExtendedProcess::IsElf32File(tmp.path + "/missing"));

    TestTarget target;
    const auto process = ExtendedProcess::Create(target.Pid());
    ASSERT_NE(process, nullptr);
    EXPECT_FALSE(process->Is32Bit());
    // The kernel keeps only 15 characters of the name, which is why it ends in "tar".
    EXPECT_EQ(process->ProcessName(), "tarvok-test-tar");
    EXPECT_EQ(process->FullPath(), target.Executable());
    EXPECT_EQ(process->Folder(), std::filesystem::path(target.Executable()).parent_path().string());
    EXPECT_GT(process->StartTime(), 0u);

    // This id is above the highest one Linux hands out, so no process can have it.
    EXPECT_EQ(ExtendedProcess::Create(999999999), nullptr);
    EXPECT_EQ(ExtendedProcess::Create(2), nullptr); // a kernel thread has no executable
}

TEST(ExtendedProcess, AHostileExecutableNameRunsNothing)
{
    // The target started from a copy whose path holds shell syntax; it is then deleted, so only
    // /proc/<pid>/exe still reaches the file.
    // A shell would create the marker in the working directory.
    TempFolder tmp;
    // The marker carries the temporary folder's unique name, so a file from another run can't be
    // mistaken for it. It has no slash because it becomes part of a file name.
    const std::string marker = "tarvok-ran-" + std::filesystem::path(tmp.path).filename().string();
    const std::string hostile = tmp.path + "/evil $(touch " + marker + ") x;touch " + marker;
    std::filesystem::copy_file(TestTarget::DefaultPath(), hostile);
    TestTarget target(hostile);
    std::filesystem::remove(hostile);

    MemoryEngine hub("/nonexistent/tarvok-test-keyboard");
    ASSERT_TRUE(hub.Attach(target.Pid()));
    EXPECT_FALSE(hub.TargetProcess()->Is32Bit());
    const ModuleEntry* main = hub.Modules()->MainModule();
    ASSERT_NE(main, nullptr);
    // The kernel adds " (deleted)" to the path of a file that has been removed.
    EXPECT_EQ(main->ExePath, hostile + " (deleted)");
    // Whatever runs on the module's paths takes them literally.
    OSHelpers::RunProgram({"od", "-c", "-N4", main->ExePath});
    // This path still reaches the deleted file's contents. od prints the first byte, 0x7F, in
    // octal as 177.
    EXPECT_NE(OSHelpers::RunProgram({"od", "-c", "-N4", main->MapFilesPath}).find("177   E   L   F"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

} // namespace
