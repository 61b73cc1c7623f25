#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <QString>

#include "process/TargetMemory.h"
#include "values/ValueDataType.h"

// Reads and writes of the attached target's memory through the hub's current descriptor
// (MemoryEngine::Instance()). Before any attach every access fails. A worker that runs a long job
// should take MemoryEngine::Instance().Memory() once and use TargetMemory directly.
namespace LinuxApi {

// The system page size.
int64_t PageSize();

// Page protections and mapping flags as Linux on x86-64 numbers them.
enum class LinuxMemoryProtection : int32_t {
    None = 0,
    Read = 1,
    Write = 2,
    Execute = 4,
    ReadAndWrite = 3,
    ReadAndExecute = 5,
    ReadWriteExecute = 7,
};

enum class MmapFlags : int32_t {
    MAP_FILE = 0,
    MAP_SHARED = 1,
    MAP_PRIVATE = 2,
    MAP_TYPE = 15,
    MAP_FIXED = 16,
    MAP_ANONYMOUS = 32,
    MAP_32BIT = 64,
    MAP_GROWSDOWN = 256,
    MAP_DENYWRITE = 2048,
    MAP_EXECUTABLE = 4096,
    MAP_LOCKED = 8192,
    MAP_NORESERVE = 16384,
    MAP_POPULATE = 32768,
    MAP_NONBLOCK = 65536,
};

// Opens /proc/<pid>/mem read-write, close-on-exec: the descriptor, or -1 with errno set.
// The caller owns it (wrap it in TargetMemory).
int OpenProcess(int processId);

// The current target's memory, or nullptr before any attach.
std::shared_ptr<TargetMemory> CurrentMemory();

// value becomes exactly length bytes; true only when all were read (else value is all zero).
bool Read(uint64_t address, size_t length, std::vector<uint8_t>& value);
// Fills buffer; true only when all of it was read (else it is zero-filled).
bool Read(uint64_t address, std::span<uint8_t> buffer);
// Bulk readers: the count of bytes read into buffer from its start (0..size), -1 when nothing
// could be read or nothing is attached.
int64_t ReadSome(uint64_t address, std::span<uint8_t> buffer);

// A fixed-size value; false (value 0) on failure.
template <class T>
    requires std::is_trivially_copyable_v<T>
bool Read(uint64_t address, T& value)
{
    const auto memory = CurrentMemory();
    if (!memory) {
        value = T{};
        return false;
    }
    return memory->ReadValue(address, value);
}

// A pointer of the target's width at address + offset; 0 on failure.
uint64_t ReadPointer(uint64_t address, int32_t offset = 0);

// True only when every byte was written; an empty span writes nothing and succeeds when attached.
bool Write(uint64_t address, std::span<const uint8_t> value);

template <class T>
    requires std::is_trivially_copyable_v<T>
bool WriteValue(uint64_t address, const T& value)
{
    const auto memory = CurrentMemory();
    return memory && memory->WriteValue(address, value);
}

// The text in ASCII, one byte per UTF-16 unit ('?' outside ASCII), no terminator.
bool WriteAscii(uint64_t address, const QString& text);

// The message a typed write gives when the parsed value could not be written.
inline constexpr std::string_view WriteFailedMessage = "Could not write the value to the process memory";

// The typed write of a value the user edited: parses value (UTF-8) by type with the full range
// of the type and writes its bytes. std::nullopt on success; otherwise the parser's message, or
// WriteFailedMessage when the bytes could not be written (also before any attach). String and
// UnicodeString fill exactly length characters (padded with NULs, a longer text is cut); the hex
// types read hex digits, as they are shown; Pointer writes nothing and succeeds.
std::optional<std::string> Write(const TargetMemory& memory, uint64_t address, ValueDataType type,
                                 std::string_view value, int length);
std::optional<std::string> Write(uint64_t address, ValueDataType type, std::string_view value, int length);

} // namespace LinuxApi
