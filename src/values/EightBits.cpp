/*
 * Parses binary digits by doubling and adding, so "101" runs through 1, 2 and 5.
 */
#include "values/EightBits.h"

#include "values/TextEncoding.h"

Parsed<EightBits> EightBits::Parse(std::string_view value)
{
    size_t characters = 0;
    for (size_t pos = 0; pos < value.size(); ++characters)
        TextEncoding::NextCodePoint(value, pos);
    // Counted with the sign, so "+" and ten digits are too long; ten digits reach 1023 and cannot
    // overflow `data`.
    if (characters > 10)
        return {EightBits(), std::string(TooLongText)};

    std::string_view digits = value;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty())
        return {EightBits(), std::string(NotBinaryText)};
    int32_t data = 0;
    for (char c : digits) {
        if (c != '0' && c != '1')
            return {EightBits(), std::string(NotBinaryText)};
        data = data * 2 + (c - '0');
    }
    return {EightBits(data), std::nullopt};
}
