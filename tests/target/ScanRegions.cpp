// Commands that shape memory for scanner tests: fill pages with a byte pattern, plant a value at
// a stride, and map a private copy of a file that is shorter than the mapping (the pages past the
// file's end cannot be read).
#include <cerrno>
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "TargetCommands.h"

namespace {

unsigned char* At(const std::string& hex)
{
    return reinterpret_cast<unsigned char*>(static_cast<uintptr_t>(ParseTargetNumber("0x" + hex)));
}

// "fill <hexaddr> <size> <hexbytes>": the bytes repeated over size bytes.
std::string Fill(const TargetCall& call)
{
    if (call.Args.size() != 3)
        throw TargetError("usage: fill <hexaddr> <size> <hexbytes>");
    unsigned char* to = At(call.Args[0]);
    const size_t size = ParseTargetNumber(call.Args[1]);
    const auto bytes = ParseTargetHex(call.Args[2]);
    if (bytes.empty())
        throw TargetError("no bytes");
    for (size_t i = 0; i < size; ++i)
        to[i] = bytes[i % bytes.size()];
    return {};
}

// "plant <hexaddr> <stride> <count> <hexbytes>": the bytes at address + i * stride.
std::string Plant(const TargetCall& call)
{
    if (call.Args.size() != 4)
        throw TargetError("usage: plant <hexaddr> <stride> <count> <hexbytes>");
    unsigned char* to = At(call.Args[0]);
    const size_t stride = ParseTargetNumber(call.Args[1]);
    const size_t count = ParseTargetNumber(call.Args[2]);
    const auto bytes = ParseTargetHex(call.Args[3]);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(to + i * stride, bytes.data(), bytes.size());
    return {};
}

// "mapfile <pages> <filepages>" -> the address of a private writable mapping of pages pages over
// a memory file of filepages pages.
std::string MapFile(const TargetCall& call)
{
    if (call.Args.size() != 2)
        throw TargetError("usage: mapfile <pages> <filepages>");
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t pages = ParseTargetNumber(call.Args[0]);
    const size_t filePages = ParseTargetNumber(call.Args[1]);
    const int fd = ::memfd_create("tarvok-scan", 0);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(filePages * page)) != 0)
        throw TargetError(std::string("memfd: ") + std::strerror(errno));
    void* p = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED)
        throw TargetError(std::string("mmap: ") + std::strerror(errno));
    return FormatTargetAddress(p);
}

const TargetRegistration registration([] {
    RegisterTargetCommand("fill", Fill);
    RegisterTargetCommand("plant", Plant);
    RegisterTargetCommand("mapfile", MapFile);
});

} // namespace
