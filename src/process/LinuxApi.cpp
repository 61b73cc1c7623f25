/*
 * Forwards memory access to whatever target the hub holds at the moment of the call. Each function
 * takes its own shared hold on the memory first, so a new attach during the call cannot close the
 * descriptor in use. Successive calls may therefore reach different targets.
 */
#include "process/LinuxApi.h"

#include <fcntl.h>
#include <unistd.h>

#include "process/MemoryEngine.h"

namespace LinuxApi {

int64_t PageSize()
{
    // Asked once and cached; initialisation of a local static is thread-safe.
    static const int64_t size = ::sysconf(_SC_PAGESIZE);
    return size;
}

int OpenProcess(int processId)
{
    const std::string path = "/proc/" + std::to_string(processId) + "/mem";
    return ::open(path.c_str(), O_RDWR | O_CLOEXEC);
}

std::shared_ptr<TargetMemory> CurrentMemory()
{
    return MemoryEngine::Instance().Memory();
}

bool Read(uint64_t address, size_t length, std::vector<uint8_t>& value)
{
    value.assign(length, 0);
    return Read(address, std::span<uint8_t>(value));
}

bool Read(uint64_t address, std::span<uint8_t> buffer)
{
    const auto memory = CurrentMemory();
    if (!memory) {
        // The buffer is cleared here too, so a caller that ignores the result does not see stale
        // bytes.
        std::fill(buffer.begin(), buffer.end(), uint8_t{0});
        return false;
    }
    return memory->Read(address, buffer);
}

int64_t ReadSome(uint64_t address, std::span<uint8_t> buffer)
{
    const auto memory = CurrentMemory();
    return memory ? memory->ReadSome(address, buffer) : -1;
}

// A result of 0 is ambiguous: it may be a failure or a null pointer stored in the target.
uint64_t ReadPointer(uint64_t address, int32_t offset)
{
    const auto memory = CurrentMemory();
    return memory ? memory->ReadPointer(address, offset) : 0;
}

bool Write(uint64_t address, std::span<const uint8_t> value)
{
    const auto memory = CurrentMemory();
    return memory && memory->Write(address, value);
}

bool WriteAscii(uint64_t address, const QString& text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (const QChar c : text)
        bytes.push_back(c.unicode() < 0x80 ? static_cast<uint8_t>(c.unicode()) : uint8_t{'?'});
    // Substitution keeps one byte per unit, so the number of bytes written equals text.size().
    return Write(address, bytes);
}

} // namespace LinuxApi
