#pragma once

#include <cstdint>
#include <string>
#include <variant>

// What a table entry or a scan result shows for raw bytes: no value, a text, or a number of the
// value's own width and signedness (never a character).
using DisplayValue = std::variant<std::monostate, std::string, uint8_t, int8_t, int16_t, uint16_t, int32_t,
                                  uint32_t, int64_t, uint64_t, float, double>;

// The ordinary text of a display object: integers in decimal, floats through the one float
// formatter, texts as they are, no value as "".
std::string DisplayText(const DisplayValue& value);
