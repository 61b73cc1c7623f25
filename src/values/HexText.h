#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

// Upper-case hexadecimal without prefix or leading zeros; a negative value shows as its two's
// complement in its own width (-2 as int16_t gives "FFFE").
template <std::integral T>
std::string ToHexText(T value)
{
    using U = std::make_unsigned_t<T>;
    char buffer[20];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<U>(value), 16);
    (void)ec;
    for (char* p = buffer; p != end; ++p) {
        if (*p >= 'a' && *p <= 'f')
            *p = static_cast<char>(*p - 'a' + 'A');
    }
    return std::string(buffer, end);
}

// Decimal text without grouping.
template <std::integral T>
std::string ToDecimalText(T value)
{
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}
