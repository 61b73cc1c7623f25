#pragma once

#include <string>

// The one text form of floating-point values (table, scan results, the scanner's exponent filter):
// the shortest digits that read back to the same value, "." as decimal point, scientific form
// ("1E+17", "1E-05") when the decimal exponent + 1 exceeds max(digit count, 17 for double,
// 9 for float) or is below -3; specials "NaN", "Infinity", "-Infinity", "-0".
std::string FormatSingle(float value);
std::string FormatDouble(double value);
