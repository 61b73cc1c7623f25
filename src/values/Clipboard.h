#pragma once

#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The desktop clipboard (the CLIPBOARD selection), exchanged with xsel and xclip. The programs run
// from an argument vector with the text on a pipe: no shell and no file ever sees the text.
class ClipboardUtils
{
public:
    static constexpr const char* ErrorCaption = "Error";
    static constexpr int DefaultTimeOutMs = 15000;

    // Shows a failure to the user; the desktop layer installs one that opens a message box.
    // Without one, failures are only logged.
    using FailureHandler = std::function<void(const std::string& message, const std::string& caption)>;
    static void SetFailureHandler(FailureHandler handler);

    // How long one clipboard program may take before it is killed.
    static void SetTimeOut(int milliseconds);

    // Puts text on the clipboard; failures are shown, never thrown.
    static void SetText(const std::string& text);
    // The clipboard's text ("" when it holds none or xclip is missing); none when reading failed.
    static std::optional<std::string> GetText();
    // The clipboard's text read as hex byte pairs ("??" reads as 00); none when it is not such a
    // text, when reading failed, or when it is empty and canBeEmpty is false.
    static std::optional<std::vector<uint8_t>> GetBytes(bool canBeEmpty);

    class ClipboardInternal
    {
    public:
        // Both throw std::runtime_error when the program cannot be run or outlives its deadline.
        static void SetTextInternal(const std::string& text);
        static std::string GetTextInternal();
    };
};
