/*
 * Writes floating-point values in their shortest exact digits. Format handles the special values
 * and gets scientific text from to_chars; Layout then splits that into digits and exponent and
 * places the point anew.
 */
#include "values/FloatFormatter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace {

// Lays out the shortest digits of to_chars' scientific text ("d.ddde±xx") in the general form.
std::string Layout(std::string_view scientific, int precision)
{
    std::string result;
    size_t pos = 0;
    if (!scientific.empty() && scientific[0] == '-') {
        result += '-';
        pos = 1;
    }
    std::string digits;
    size_t ePos = scientific.find('e', pos);
    for (size_t i = pos; i < ePos; ++i) {
        if (scientific[i] != '.')
            digits += scientific[i];
    }
    int exponent = std::atoi(std::string(scientific.substr(ePos + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const int count = static_cast<int>(digits.size());
    // `scale` is the number of digits before the point: "1.25e+01" has digits "125" and scale 2,
    // which gives "12.5".
    const int scale = exponent + 1;
    const int maxDigits = count > precision ? count : precision;
    // For double, 1e16 has scale 17 and is written out, while 1e17 has scale 18 and gives "1E+17".
    // At the small end 0.0001 has scale -3 and stays, and 0.00001 gives "1E-05".
    if (scale > maxDigits || scale < -3) {
        result += digits[0];
        if (count > 1) {
            result += '.';
            result.append(digits, 1);
        }
        result += 'E';
        result += exponent < 0 ? '-' : '+';
        int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            result += '0';
        result += std::to_string(magnitude);
    } else if (scale <= 0) {
        result += "0.";
        result.append(static_cast<size_t>(-scale), '0');
        result += digits;
    } else if (scale >= count) {
        result += digits;
        result.append(static_cast<size_t>(scale - count), '0');
    } else {
        result.append(digits, 0, static_cast<size_t>(scale));
        result += '.';
        result.append(digits, static_cast<size_t>(scale));
    }
    return result;
}

template <class T>
std::string Format(T value, int precision)
{
    // Specials must leave here, since Layout needs an 'e' and digits.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // -0.0 compares equal to 0, so only signbit tells them apart.
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    char buffer[64];
    // No precision: the shortest text that reads back to the same value of T.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc{})
        return {};
    return Layout(std::string_view(buffer, static_cast<size_t>(end - buffer)), precision);
}

} // namespace

std::string FormatSingle(float value)
{
    return Format(value, 9);
}

std::string FormatDouble(double value)
{
    return Format(value, 17);
}
