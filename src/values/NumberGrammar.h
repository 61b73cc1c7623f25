#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The scanner behind every decimal number parser: which notations a text may use around its
// digits, and the digits and power of ten it holds.
namespace NumberGrammar {

enum Style : unsigned {
    LeadingWhite = 1,
    TrailingWhite = 2,
    LeadingSign = 4,
    TrailingSign = 8,
    Parentheses = 16,
    DecimalPoint = 32,
    Thousands = 64,
    Exponent = 128,
    Integer = LeadingWhite | TrailingWhite | LeadingSign,
    Number = Integer | TrailingSign | DecimalPoint | Thousands,
    Float = Integer | DecimalPoint | Exponent,
    Any = Number | Parentheses | Exponent,
};

// value = digits × 10^exponent; `digits` has no leading zeros ("" for zero).
struct NumberText
{
    bool negative = false;
    std::string digits;
    int64_t exponent = 0;
};

// Blanks are TAB..CR and space; a sign may not be followed by a blank; "(" stands for "-" and
// needs its ")"; "." is the decimal point and "," the group separator; at least one digit is
// required; an exponent "e" without digits makes the text invalid; trailing NULs are ignored.
std::optional<NumberText> Scan(std::string_view text, unsigned styles);

// The value of a scan without fraction as an unsigned 64-bit number; nullopt when it has a
// fractional part or needs more than 64 bits.
std::optional<uint64_t> ToUInt64(const NumberText& number);

} // namespace NumberGrammar
