/*
 * Checks decimal text against a set of allowed notations and reduces it to a sign, significant
 * digits and a power of ten. Scan works from left to right in one pass: leading blanks and sign,
 * digits, exponent, then trailing marks, and whatever is left over makes the text invalid.
 * ToUInt64 turns such a result into an integer when it is whole and fits, but leaves the sign for
 * its caller to judge.
 */
#include "values/NumberGrammar.h"

#include <charconv>

#include "values/WhiteSpace.h"

namespace NumberGrammar {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<NumberText> Scan(std::string_view s, unsigned styles)
{
    NumberText number;
    const size_t n = s.size();
    size_t p = 0;
    bool sign = false, parens = false;

    // An opening parenthesis also counts as the sign, so "(-5)" is refused, and so is a blank
    // after either of them.
    while (p < n) {
        const char ch = s[p];
        if (IsNumberWhite(ch) && (styles & LeadingWhite) && !sign) {
            ++p;
        } else if ((styles & LeadingSign) && !sign && (ch == '+' || ch == '-')) {
            sign = true;
            number.negative = ch == '-';
            ++p;
        } else if (ch == '(' && (styles & Parentheses) && !sign) {
            sign = parens = true;
            number.negative = true;
            ++p;
        } else {
            break;
        }
    }

    bool digitsSeen = false, decimalSeen = false;
    std::string raw;
    while (p < n) {
        const char ch = s[p];
        if (IsDigit(ch)) {
            digitsSeen = true;
            // Leading zeros are not stored, but those after the point still lower the exponent:
            // "0.05" gives digits "5" and exponent -2.
            if (!raw.empty() || ch != '0')
                raw += ch;
            if (decimalSeen)
                --number.exponent;
        } else if (ch == '.' && (styles & DecimalPoint) && !decimalSeen) {
            decimalSeen = true;
        } else if (ch == ',' && (styles & Thousands) && digitsSeen && !decimalSeen) {
        } else {
            break;
        }
        ++p;
    }
    if (!digitsSeen)
        return std::nullopt;

    if (p < n && (s[p] == 'e' || s[p] == 'E') && (styles & Exponent)) {
        size_t q = p + 1;
        bool negExp = false;
        if (q < n && s[q] == '+') {
            ++q;
        } else if (q < n && s[q] == '-') {
            negExp = true;
            ++q;
        }
        // The position moves past the "e" only when a digit follows; otherwise the "e" stays
        // unread and the last loop refuses it.
        if (q < n && IsDigit(s[q])) {
            int64_t exp = 0;
            while (q < n && IsDigit(s[q])) {
                if (exp <= 1000)
                    exp = exp * 10 + (s[q] - '0');
                if (exp > 1000)
                    exp = 9999; // already beyond every finite value; the rest of the digits only count
                ++q;
            }
            number.exponent += negExp ? -exp : exp;
            p = q;
        }
    }

    while (p < n) {
        const char ch = s[p];
        if (IsNumberWhite(ch) && (styles & TrailingWhite)) {
            // Blanks, one sign and the closing parenthesis may come in any order, but a sign is
            // taken only if none came before the digits.
            ++p;
        } else if ((styles & TrailingSign) && !sign && (ch == '+' || ch == '-')) {
            sign = true;
            number.negative = ch == '-';
            ++p;
        } else if (ch == ')' && parens) {
            parens = false;
            ++p;
        } else {
            break;
        }
    }
    if (parens)
        return std::nullopt;
    for (; p < n; ++p) {
        if (s[p] != '\0')
            return std::nullopt;
    }
    number.digits = std::move(raw);
    return number;
}

std::optional<uint64_t> ToUInt64(const NumberText& number)
{
    // Zero has no digits, so its exponent does not matter: "0.00" arrives here with -2.
    if (number.digits.empty())
        return 0;
    std::string_view digits = number.digits;
    int64_t exponent = number.exponent;
    // Trailing fraction zeros ("5.000") do not make a fraction.
    while (exponent < 0 && !digits.empty() && digits.back() == '0') {
        // For "5.000" the digits "5000" with exponent -3 shrink to "5" with exponent 0.
        digits.remove_suffix(1);
        ++exponent;
    }
    // The largest 64-bit value has 20 digits. As there are no leading zeros, more digits or a
    // larger power of ten cannot fit.
    if (exponent < 0 || exponent > 20 || digits.size() > 20)
        return std::nullopt;
    uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || ptr != digits.data() + digits.size())
        return std::nullopt;
    for (int64_t i = 0; i < exponent; ++i) {
        // Tested before multiplying, because unsigned overflow would wrap silently.
        if (value > UINT64_MAX / 10)
            return std::nullopt;
        value *= 10;
    }
    return value;
}

} // namespace NumberGrammar
