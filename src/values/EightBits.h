#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "values/Parsed.h"

// The holder a Bits value is parsed into.
class EightBits
{
public:
    static constexpr std::string_view TooLongText = "Value length is greater than 8 bits";
    static constexpr std::string_view NotBinaryText = "Value must be written in binary digits (0 and 1)";

    EightBits() = default;
    explicit EightBits(int32_t data) : Data(data) {}

    // An optional "+" and one or more binary digits, at most 10 characters in all (0..1023).
    // More than 10 characters fail with TooLongText, any other text with NotBinaryText.
    static Parsed<EightBits> Parse(std::string_view value);

    std::optional<int32_t> Data;
};
