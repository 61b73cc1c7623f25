#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Display text of values in the parsers' own notation (no part of the program shows these yet).
namespace SimpleTypeConverter {

// Decimal when `useDecimal` is true; when it is absent, decimal for the "round" numbers (0..20 and
// each power of ten and its neighbours, negated too), hex otherwise; when it is false, decimal
// only for -9..9 without `toHex`. Hex is "0x" + upper-case digits, "-0x" + the magnitude's digits
// for a negative value. `min` and `max` are not used.
std::string ToString(int64_t value, bool toHex, int64_t min, int64_t max, std::optional<bool> useDecimal);
std::string ToString(uint64_t value, bool toHex, uint64_t min, uint64_t max, std::optional<bool> useDecimal);
std::string ToString(int64_t value);
std::string ToString(int64_t value, bool useHex);
std::string ToString(uint64_t value);
std::string ToString(uint64_t value, bool useHex);

// The shortest round-trip text.
std::string ToString(float value);
std::string ToString(double value);
// "True" / "False".
std::string ToString(bool value);
// The character between apostrophes with C-style escapes ("'\n'", "'\u0001'").
std::string ToCharLiteral(char32_t value);
// The text between double quotes with the same escapes; a missing text gives "null" when
// `canHaveNull`, else "".
std::string ToStringLiteral(const std::optional<std::string_view>& value, bool canHaveNull);

// The elements formatted one by one and joined with ", ".
template <class T, class F>
std::string ToString(const std::vector<T>& list, F toString)
{
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += toString(list[i]);
    }
    return out;
}

// Two hex digits per byte, no separators, lower case unless `upper`.
std::string ByteArrayToString(const std::vector<uint8_t>& value, bool upper);

} // namespace SimpleTypeConverter
