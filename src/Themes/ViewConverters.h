#pragma once

#include <optional>

// The negation a view binds to a flag it must show the opposite of; none stays none.
inline std::optional<bool> NegateBoolean(std::optional<bool> value)
{
    if (!value)
        return std::nullopt;
    return !*value;
}
