#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mvvm/FlagEnum.h"

// Access flags of one mapping, from its permission text (r, w, x, s by position).
enum class MemoryMapPermissions : uint32_t {
    None = 0,
    Readable = 1,
    Writable = 2,
    Executable = 4,
    Shared = 8,
};

template <>
struct IsFlagEnum<MemoryMapPermissions> : std::true_type {};

// One line of /proc/<pid>/maps.
struct MemoryMapEntry {
    uint64_t Address = 0;    // first byte
    uint64_t EndAddress = 0; // one past the last byte
    std::string FilePath;    // file, "[heap]"-style pseudo-name, or "" for anonymous memory
    std::string PermissionString;
    MemoryMapPermissions Permission = MemoryMapPermissions::None;
    // Room for a copy of the region's contents (the scanner's unknown-value snapshot).
    std::vector<uint8_t> Bytes;

    // Full 64-bit size: mappings of 2 GiB and more keep their true size.
    uint64_t RegionSize() const { return EndAddress > Address ? EndAddress - Address : 0; }
    std::string AddressHex() const;
    std::string EndAddressHex() const;
    std::string RegionSizeHex() const;
    bool IsReadable() const { return HasFlag(Permission, MemoryMapPermissions::Readable); }
    bool IsWritable() const { return HasFlag(Permission, MemoryMapPermissions::Writable); }
    bool IsExecutable() const { return HasFlag(Permission, MemoryMapPermissions::Executable); }
    bool IsShared() const { return HasFlag(Permission, MemoryMapPermissions::Shared); }
};

// Upper-case hexadecimal without prefix or leading zeros ("7FFE1234ABC0", "0").
std::string ToHex(uint64_t value);
