#pragma once

// Whether a value's shown text (shortest round-trip digits, general form) has an exponent part.
// Decided from the magnitude; only values next to the thresholds pay for a digit conversion.
namespace ExponentFilter {

bool HasExponent(float value);
bool HasExponent(double value);

} // namespace ExponentFilter
