#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <QString>

#include "values/ValueDataType.h"

// What table entries need of the attached process and of the value conversions, in one place.
// Safe to call from the refresh worker.
namespace EntryAccess {

// The address an expression names; 0 when it cannot be resolved.
int64_t EvaluateAddress(const std::string& expression);

bool Read(int64_t address, std::span<uint8_t> into);
bool Write(int64_t address, std::span<const uint8_t> bytes);

// Bytes a value of `type` occupies; `length` counts elements of the variable-size types.
int32_t MemorySize(ValueDataType type, int32_t length);

// The text a table entry shows for the bytes read; "??" when the type has no text form.
QString ValueText(std::span<const uint8_t> bytes, ValueDataType type);

// A typed value text turned into the bytes to write.
struct ParsedValue {
    std::vector<uint8_t> bytes;
    QString error;              // the parser's message; empty when the text parsed
    bool nothingToWrite = false; // the type has no written form
};
ParsedValue ParseValue(const QString& text, ValueDataType type, int32_t length);

// Changes with every successful attach, so that bytes of one process never reach another.
uint64_t AttachGeneration();

} // namespace EntryAccess
