#pragma once

#include <string>

// Global hotkeys read from the keyboard event device.
class KeyboardEngine
{
public:
    static constexpr const char* DefaultDevicePath = "/dev/input/by-path/platform-i8042-serio-0-event-kbd";

    explicit KeyboardEngine(std::string devicePath = DefaultDevicePath) : devicePath_(std::move(devicePath)) {}

private:
    std::string devicePath_;
};
