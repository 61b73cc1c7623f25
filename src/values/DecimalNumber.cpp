/*
 * Converts decimal numbers between text and a 96-bit mantissa with a scale. ParseDecimal takes
 * digits and a power of ten from NumberGrammar, cuts the digits to what can fit, then rounds once
 * on the number. The dropped part is carried as its first digit (`roundDigit`) and a flag for
 * anything non-zero behind it (`sticky`).
 */
#include "values/DecimalNumber.h"

#include <algorithm>

#include "process/StringResources.h"
#include "values/NumberGrammar.h"

namespace {

using U128 = unsigned __int128;

std::string Digits(U128 v)
{
    if (v == 0)
        return "0";
    std::string out;
    while (v != 0) {
        out += static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// Expects digits only; the caller passes at most 29, which 128 bits hold.
U128 ValueOf(std::string_view digits)
{
    U128 v = 0;
    for (char c : digits)
        v = v * 10 + static_cast<unsigned>(c - '0');
    return v;
}

} // namespace

std::string Decimal::ToString() const
{
    std::string digits = Digits(mantissa);
    // Leaves at least one digit before the point: mantissa 5 with scale 2 becomes "005", then
    // "0.05".
    if (digits.size() <= scale)
        digits.insert(0, scale - digits.size() + 1, '0');
    if (scale > 0)
        digits.insert(digits.size() - scale, 1, '.');
    return (negative && mantissa != 0 ? "-" : "") + digits;
}

namespace SimpleTypeConverter {

Parsed<Decimal> ParseDecimal(std::string_view s)
{
    const Parsed<Decimal> invalid{Decimal{}, std::string(StringResources::InvalidDecimal)};
    auto number = NumberGrammar::Scan(s, NumberGrammar::Number);
    if (!number)
        return invalid;
    Decimal d;
    d.negative = number->negative;
    std::string digits = number->digits;
    // No digits means zero, whose scale must still stay within 28.
    int64_t exponent = digits.empty() ? std::max<int64_t>(number->exponent, -28) : number->exponent;
    if (exponent > 0) {
        // MaxMantissa has 29 digits, so a longer whole number cannot fit.
        if (static_cast<int64_t>(digits.size()) + exponent > 29)
            return invalid;
        digits.append(static_cast<size_t>(exponent), '0');
        exponent = 0;
    }
    int64_t scale = -exponent;
    const int64_t length = static_cast<int64_t>(digits.size());
    // Digits to drop: beyond 29 significant ones, or beyond 28 after the point.
    int64_t drop = std::max<int64_t>({length - 29, scale - 28, 0});
    // Only digits after the point may be dropped.
    if (drop > scale)
        return invalid;
    int roundDigit = 0;
    bool sticky = false;
    if (drop > length) {
        digits.clear(); // below half of the last place kept: rounds to zero
        scale -= drop;
    } else if (drop > 0) {
        const size_t keep = static_cast<size_t>(length - drop);
        roundDigit = digits[keep] - '0';
        sticky = keep + 1 < digits.size() && digits.find_first_not_of('0', keep + 1) != std::string::npos;
        digits.resize(keep);
        scale -= drop;
    }
    U128 value = ValueOf(digits);
    // 29 digits can still exceed 96 bits. One more digit goes, and the earlier round digit joins
    // `sticky` so that rounding happens once.
    if (value > Decimal::MaxMantissa) {
        if (scale == 0)
            return invalid;
        sticky = sticky || roundDigit != 0;
        roundDigit = static_cast<int>(value % 10);
        value /= 10;
        --scale;
    }
    if (roundDigit > 5 || (roundDigit == 5 && (sticky || (value & 1) != 0)))
        ++value;
    // Rounding up can reach exactly 2^96, which needs one digit less.
    if (value > Decimal::MaxMantissa) {
        if (scale == 0)
            return invalid;
        value = (value + 5) / 10;
        --scale;
    }
    d.mantissa = value;
    d.scale = static_cast<uint8_t>(scale);
    return {d, std::nullopt};
}

} // namespace SimpleTypeConverter
