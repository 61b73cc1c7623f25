#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "values/Parsed.h"

// A 96-bit decimal number with a scale of 0..28 digits after the point.
struct Decimal
{
    unsigned __int128 mantissa = 0; // at most 2^96 - 1
    uint8_t scale = 0;
    bool negative = false;

    static constexpr unsigned __int128 MaxMantissa = (static_cast<unsigned __int128>(1) << 96) - 1;

    // "-12.50": every digit of the scale is shown; no sign for zero.
    std::string ToString() const;
    bool operator==(const Decimal&) const = default;
};

namespace SimpleTypeConverter {

// Blanks around, a leading or trailing sign, "," group separators and "." as the decimal point;
// more digits than fit are rounded half to even; too large gives "Value must be a Decimal".
Parsed<Decimal> ParseDecimal(std::string_view s);

} // namespace SimpleTypeConverter
