// Page commands: map, unmap and protect pages of the target, and peek and poke its own memory so
// tests can see what a write through /proc/<pid>/mem did.
#include <cerrno>
#include <cstring>
#include <string>

#include <sys/mman.h>

#include "TargetCommands.h"

namespace {

// "rw-", "r-x", "---": the protection letters by position.
int ParseProtection(const std::string& text)
{
    if (text.size() != 3)
        throw TargetError("protection must look like rw-");
    int prot = PROT_NONE;
    if (text[0] == 'r')
        prot |= PROT_READ;
    if (text[1] == 'w')
        prot |= PROT_WRITE;
    if (text[2] == 'x')
        prot |= PROT_EXEC;
    return prot;
}

void* ParseAddress(const std::string& text)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(ParseTargetNumber("0x" + text)));
}

// "map <size> <prot>" -> the hex address of new anonymous private pages, filled with zero.
std::string Map(const TargetCall& call)
{
    if (call.Args.size() != 2)
        throw TargetError("usage: map <size> <prot>");
    const size_t size = ParseTargetNumber(call.Args[0]);
    void* p = ::mmap(nullptr, size, ParseProtection(call.Args[1]), MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw TargetError(std::string("mmap: ") + std::strerror(errno));
    return FormatTargetAddress(p);
}

// "unmap <hexaddr> <size>"
std::string Unmap(const TargetCall& call)
{
    if (call.Args.size() != 2)
        throw TargetError("usage: unmap <hexaddr> <size>");
    if (::munmap(ParseAddress(call.Args[0]), ParseTargetNumber(call.Args[1])) != 0)
        throw TargetError(std::string("munmap: ") + std::strerror(errno));
    return {};
}

// "protect <hexaddr> <size> <prot>"
std::string Protect(const TargetCall& call)
{
    if (call.Args.size() != 3)
        throw TargetError("usage: protect <hexaddr> <size> <prot>");
    if (::mprotect(ParseAddress(call.Args[0]), ParseTargetNumber(call.Args[1]), ParseProtection(call.Args[2])) != 0)
        throw TargetError(std::string("mprotect: ") + std::strerror(errno));
    return {};
}

// "peek <hexaddr> <count>" -> the bytes in hex. The page must be readable by the target.
std::string Peek(const TargetCall& call)
{
    if (call.Args.size() != 2)
        throw TargetError("usage: peek <hexaddr> <count>");
    return FormatTargetHex(ParseAddress(call.Args[0]), ParseTargetNumber(call.Args[1]));
}

// "poke <hexaddr> <hexbytes>". The page must be writable by the target.
std::string Poke(const TargetCall& call)
{
    if (call.Args.size() != 2)
        throw TargetError("usage: poke <hexaddr> <hexbytes>");
    const auto bytes = ParseTargetHex(call.Args[1]);
    auto* to = static_cast<volatile unsigned char*>(ParseAddress(call.Args[0]));
    for (size_t i = 0; i < bytes.size(); ++i)
        to[i] = bytes[i];
    return {};
}

const TargetRegistration registration([] {
    RegisterTargetCommand("map", Map);
    RegisterTargetCommand("unmap", Unmap);
    RegisterTargetCommand("protect", Protect);
    RegisterTargetCommand("peek", Peek);
    RegisterTargetCommand("poke", Poke);
});

} // namespace
