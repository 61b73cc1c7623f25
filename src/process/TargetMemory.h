#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>

// The open /proc/<pid>/mem of one attached process. Owns the descriptor and closes it when the
// last holder drops it, so a worker never reads through a closed or reused descriptor number.
// Every access is one positioned call (no shared file position): safe from any thread.
class TargetMemory
{
public:
    // Opens /proc/<pid>/mem read-write and close-on-exec; nullptr on failure with *error set to the
    // errno of the failed open (when error is not null).
    static std::shared_ptr<TargetMemory> Open(int pid, bool is32Bit, int* error = nullptr);

    // Takes ownership of an open descriptor (>= 0).
    TargetMemory(int fd, bool is32Bit);
    ~TargetMemory();
    TargetMemory(const TargetMemory&) = delete;
    TargetMemory& operator=(const TargetMemory&) = delete;

    int Descriptor() const { return fd_; }
    bool Is32Bit() const { return is32Bit_; }

    // Reads up to buffer.size() bytes at address. Returns the count read (0..size), or -1 when the
    // first byte cannot be read (unmapped, protected, ended target: then 0 is also possible).
    // Bytes past the count are left as they were. For bulk readers that use partial chunks.
    int64_t ReadSome(uint64_t address, std::span<uint8_t> buffer) const;

    // True only when every byte was read; on failure the whole buffer is zero-filled.
    // A read of 0 bytes succeeds.
    bool Read(uint64_t address, std::span<uint8_t> buffer) const;

    // True only when every byte was written. A write of 0 bytes succeeds.
    bool Write(uint64_t address, std::span<const uint8_t> bytes) const;

    // A fixed-size value (integers, float, double, trivially copyable records). On failure value
    // is zero and the result false.
    template <class T>
        requires std::is_trivially_copyable_v<T>
    bool ReadValue(uint64_t address, T& value) const
    {
        uint8_t raw[sizeof(T)];
        const bool ok = Read(address, raw);
        std::memcpy(&value, raw, sizeof(T));
        return ok;
    }

    template <class T>
        requires std::is_trivially_copyable_v<T>
    bool WriteValue(uint64_t address, const T& value) const
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        return Write(address, raw);
    }

    // A pointer of the target's width at address + offset: 4 bytes zero-extended for a 32-bit
    // target, else 8. 0 when the read fails.
    uint64_t ReadPointer(uint64_t address, int32_t offset = 0) const;

private:
    int fd_;
    bool is32Bit_;
};
