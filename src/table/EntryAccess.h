#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QString>

#include "values/ValueDataType.h"

struct AttachedTarget;

// What table entries need of the attached process and of the value conversions, in one place.
// Safe to call from the refresh worker. Reads and writes go to the one target passed in, so a
// new attach in the middle of a refresh never mixes two processes.
namespace EntryAccess {

using Target = std::shared_ptr<const AttachedTarget>;

// The attached target, or nullptr before the first attach.
Target CurrentTarget();

// The address an expression names; 0 when it cannot be resolved.
int64_t EvaluateAddress(const std::string& expression);

// False (nothing read or written) without a target.
bool Read(const Target& target, int64_t address, std::span<uint8_t> into);
bool Write(const Target& target, int64_t address, std::span<const uint8_t> bytes);

// Bytes a value of `type` occupies; `length` counts elements of the variable-size types. 0 for a
// length that cannot be read.
int32_t MemorySize(const Target& target, ValueDataType type, int32_t length);

// The text a table entry shows for the bytes read; "??" when the type has no text form.
QString ValueText(const Target& target, std::span<const uint8_t> bytes, ValueDataType type);

// A typed value text turned into the bytes to write.
struct ParsedValue {
    std::vector<uint8_t> bytes;
    QString error;               // the parser's message; empty when the text parsed
    bool nothingToWrite = false; // the type has no written form (Pointer)
};
ParsedValue ParseValue(const QString& text, ValueDataType type, int32_t length);

// The message of a typed write whose bytes could not be written.
QString WriteFailedMessage();

} // namespace EntryAccess
