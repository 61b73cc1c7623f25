#pragma once

#include <cstdint>

#include "Mvvm/FlagEnum.h"

// The buttons a message box offers, and the one the user pressed (None: closed another way).
enum class MessageBoxButton : int32_t {
    None = 0,
    OK = 1,
    Yes = 2,
    No = 4,
    Cancel = 8,
};

template <>
struct IsFlagEnum<MessageBoxButton> : std::true_type {};
