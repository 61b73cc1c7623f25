#pragma once

#include <optional>
#include <string>

// A parser's answer: the value and the user-facing error text (absent on success).
template <class T>
struct Parsed
{
    T value{};
    std::optional<std::string> error;

    bool ok() const { return !error.has_value(); }
};
