#pragma once

#include <cstdint>
#include <type_traits>

#include "scanner/ScanOption.h"

// The one meaning of every scan option, for one element. The vector walks reproduce these
// exactly; the differential tests hold them to it.
namespace ScanConditions {

// First scan: v the value read, f the first value, s the second. ValueBetween excludes both bounds.
template <class T>
constexpr bool FirstPass(ScanOption option, T v, T f, T s)
{
    switch (option) {
    case ScanOption::BiggerThan: return v > f;
    case ScanOption::ExactValue: return v == f;
    case ScanOption::SmallerThan: return v < f;
    case ScanOption::ValueBetween: return f < v && v < s;
    case ScanOption::NotEqual: return !(v == f);
    default: return false;
    }
}

// o + s and o - s as the next scan forms them: 8- and 16-bit operands are widened to 32 bits
// (no wrap), 32- and 64-bit ones wrap in their own width, floats use their own precision.
template <class T>
using Arith = std::conditional_t<std::is_integral_v<T> && (sizeof(T) < 4), int32_t, T>;

template <class T>
constexpr Arith<T> Add(T a, T b)
{
    if constexpr (std::is_floating_point_v<T> || sizeof(T) < 4)
        return static_cast<Arith<T>>(a) + static_cast<Arith<T>>(b);
    else
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(a) + static_cast<std::make_unsigned_t<T>>(b));
}

template <class T>
constexpr Arith<T> Sub(T a, T b)
{
    if constexpr (std::is_floating_point_v<T> || sizeof(T) < 4)
        return static_cast<Arith<T>>(a) - static_cast<Arith<T>>(b);
    else
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(a) - static_cast<std::make_unsigned_t<T>>(b));
}

// n >= 0 and n <= o + o (floats: n >= o - o and n <= o + o, false for NaN and infinities).
template <class T>
constexpr bool Realistic(T n, T o)
{
    if constexpr (std::is_floating_point_v<T>) {
        return n >= o - o && n <= o + o;
    } else {
        const Arith<T> wide = n;
        bool nonNegative = true;
        if constexpr (std::is_signed_v<T>)
            nonNegative = n >= 0;
        return nonNegative && wide <= Add(o, o);
    }
}

// Next scan: n the value read now, o the value kept from the previous scan, s the first value,
// b the second. ValueBetween includes both bounds for every type.
template <class T>
constexpr bool NextPass(RescanOption option, T n, T o, T s, T b)
{
    const Arith<T> wide = n;
    switch (option) {
    case RescanOption::BiggerThan: return n > s;
    case RescanOption::Changed: return !(n == o);
    case RescanOption::Custom: return false;
    case RescanOption::Decreased: return n < o;
    case RescanOption::DecreasedBy: return Sub(o, s) == wide;
    case RescanOption::ExactValue: return n == s;
    case RescanOption::Increased: return n > o;
    case RescanOption::IncreasedBy: return Add(o, s) == wide;
    case RescanOption::SmallerThan: return n < s;
    case RescanOption::Unchanged: return n == o;
    case RescanOption::ValueBetween: return s <= n && n <= b;
    case RescanOption::NotEqual: return !(n == s);
    case RescanOption::Realistic: return Realistic(n, o);
    case RescanOption::RealisticChanged: return !(n == o) && Realistic(n, o);
    }
    return false;
}

} // namespace ScanConditions
