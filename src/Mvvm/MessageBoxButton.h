#pragma once

#include <cstdint>

// The buttons a message box offers, and the one the user pressed (None: closed another way).
enum class MessageBoxButton : int32_t {
    None = 0,
    OK = 1,
    Yes = 2,
    No = 4,
    Cancel = 8,
};

constexpr MessageBoxButton operator|(MessageBoxButton a, MessageBoxButton b)
{
    return static_cast<MessageBoxButton>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

constexpr MessageBoxButton operator&(MessageBoxButton a, MessageBoxButton b)
{
    return static_cast<MessageBoxButton>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

constexpr bool HasFlag(MessageBoxButton set, MessageBoxButton flag)
{
    return (set & flag) == flag && flag != MessageBoxButton::None;
}
