// Byte patterns, texts, code and symbols for the pattern scanner, the symbol table and the
// allocator tests. What the tests expect is in PlantedPatterns.h.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "PlantedPatterns.h"
#include "TargetCommands.h"

// A C++ name whose demangled form holds blanks.
namespace ns {
__attribute__((used, noinline)) double twoargs(int a, double b)
{
    return a * b;
}
}  // namespace ns

extern "C" {
// A data symbol resolved by name; its value lets a test check it read the right place.
__attribute__((used)) int32_t tarvok_symbol_value = PlantedPatterns::SymbolValue;

// Texts in writable data, each only here (never printed, never sent).
__attribute__((used)) char tarvok_planted_string[] = TARVOK_PLANTED_STRING;
__attribute__((used)) char16_t tarvok_planted_unicode[] = TARVOK_PLANTED_UNICODE;

// Known code: a function made of fixed bytes (see PlantedPatterns::CodeBytes), ending in ret.
void tarvok_known_code();
}

__asm__(R"(
    .text
    .globl tarvok_known_code
    .type tarvok_known_code, @function
tarvok_known_code:
    .byte 0x4C, 0x8D, 0x15, 0x5A, 0xA5, 0x5A, 0xA5, 0x41, 0xFF, 0xD2, 0x7E, 0x57, 0x90, 0xC3
    .size tarvok_known_code, .-tarvok_known_code
)");

namespace {

using namespace PlantedPatterns;

// A private region with inaccessible pages on both sides, so that the memory map shows it as one
// entry of its own.
unsigned char* MapGuarded(size_t size, int protection)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto* base = static_cast<unsigned char*>(
        mmap(nullptr, size + 2 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base == MAP_FAILED)
        return nullptr;
    mprotect(base + page, size, protection);
    return base + page;
}

void Plant()
{
    // The chunked region: the pattern at the edges of its 512000-byte chunks.
    unsigned char* big = MapGuarded(BigSize, PROT_READ | PROT_WRITE);
    if (big) {
        std::memset(big, Fill, BigSize);
        for (const size_t at : SingleHits)
            std::memcpy(big + at, Single, sizeof Single);
        std::memset(big + DoubleCutStart, 0xE7, sizeof Single + 1);
        RegisterTargetAddress("aob_big", big, BigSize);
    }

    // A file mapping longer than its file: only the first page can be read; the text ends it.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const int fd = memfd_create("tarvok-short-file", MFD_CLOEXEC);
    if (fd >= 0) {
        std::vector<unsigned char> contents(page, Fill);
        std::memcpy(contents.data() + page - sizeof TailText, TailText, sizeof TailText);
        if (write(fd, contents.data(), page) == static_cast<ssize_t>(page)) {
            void* tail = mmap(nullptr, 3 * page, PROT_READ, MAP_PRIVATE, fd, 0);
            if (tail != MAP_FAILED)
                RegisterTargetAddress("aob_short_file", tail, 3 * page);
        }
        close(fd);
    }

    // A copy of the known code outside every module.
    unsigned char* copy = MapGuarded(page, PROT_READ | PROT_WRITE);
    if (copy) {
        std::memset(copy, Fill, page);
        std::memcpy(copy + CodeCopyOffset, reinterpret_cast<const void*>(&tarvok_known_code), sizeof CodeBytes);
        RegisterTargetAddress("aob_code_copy", copy, page);
    }

    RegisterTargetAddress("known_code", reinterpret_cast<const void*>(&tarvok_known_code), sizeof CodeBytes);
    RegisterTargetAddress("twoargs", reinterpret_cast<const void*>(&ns::twoargs), 1);
    RegisterTargetAddress("symbol_value", &tarvok_symbol_value, sizeof tarvok_symbol_value);
    RegisterTargetAddress("planted_string", tarvok_planted_string, sizeof tarvok_planted_string - 1);
    RegisterTargetAddress("planted_unicode", tarvok_planted_unicode, sizeof tarvok_planted_unicode - 2);
}

TargetRegistration registration(Plant);

}  // namespace
