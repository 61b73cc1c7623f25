#pragma once

// Whether a value's shown text (shortest round-trip digits, general form) has an exponent part.
// Decided by two magnitude compares; the turning points are found once from the digits.
namespace ExponentFilter {

bool HasExponent(float value);
bool HasExponent(double value);

} // namespace ExponentFilter
