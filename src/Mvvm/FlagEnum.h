#pragma once

#include <type_traits>

// Bit operations for enums whose members are flags; an enum opts in by specialising IsFlagEnum.
template <class E>
struct IsFlagEnum : std::false_type {};

template <class E>
concept FlagEnum = std::is_enum_v<E> && IsFlagEnum<E>::value;

template <FlagEnum E>
constexpr E operator|(E a, E b)
{
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));
}

template <FlagEnum E>
constexpr E operator&(E a, E b)
{
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) & static_cast<U>(b));
}

// Whether every bit of a non-empty flag is set.
template <FlagEnum E>
constexpr bool HasFlag(E set, E flag)
{
    return (set & flag) == flag && flag != E{};
}
