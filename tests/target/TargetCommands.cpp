/*
 * Keeps two tables, command handlers by name and planted addresses in registration order, and
 * serves them over standard input and output. Registrations run during static initialisation,
 * before main calls RunTargetLoop, which first prints the pid, the addresses and "ready", then
 * turns each non-empty line into a TargetCall for the matching handler. Exceptions derived from
 * std::exception become an error answer, so a failed command does not end the loop. The parse and
 * format helpers give handlers one shared notation for numbers, bytes and addresses.
 */
#include "TargetCommands.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace {

struct Planted {
    std::string name;
    const void* address;
    size_t size;
};

std::map<std::string, TargetHandler>& Commands()
{
    // A function-local static is built on first use, so a TargetRegistration in another source
    // file can register whatever the order of static initialisation between files.
    static std::map<std::string, TargetHandler> commands;
    return commands;
}

std::vector<Planted>& Addresses()
{
    static std::vector<Planted> addresses;
    return addresses;
}

} // namespace

void RegisterTargetCommand(const std::string& name, TargetHandler handler)
{
    // Registering a name again replaces its earlier handler.
    Commands()[name] = std::move(handler);
}

void RegisterTargetAddress(const std::string& name, const void* address, size_t size)
{
    // Duplicates are kept: both get an "addr" line, but TargetAddressOf finds the first.
    Addresses().push_back({name, address, size});
}

unsigned long long ParseTargetNumber(const std::string& text)
{
    if (text.empty())
        throw TargetError("missing number");
    char* end = nullptr;
    errno = 0;
    const bool negative = text[0] == '-';
    // Base 0 accepts decimal, 0x hex and octal with a leading 0 ("010" is 8). Negative text goes
    // through strtoll for the signed range check, then wraps: "-1" becomes 0xFFFFFFFFFFFFFFFF.
    const unsigned long long value =
        negative ? static_cast<unsigned long long>(std::strtoll(text.c_str(), &end, 0)) : std::strtoull(text.c_str(), &end, 0);
    // Rejects values out of range, text without digits and trailing characters such as "12x".
    if (errno != 0 || end == text.c_str() || *end != '\0')
        throw TargetError("bad number " + text);
    return value;
}

std::vector<unsigned char> ParseTargetHex(const std::string& text)
{
    if (text.size() % 2 != 0)
        throw TargetError("odd hex length");
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const std::string pair = text.substr(i, 2);
        char* end = nullptr;
        const unsigned long v = std::strtoul(pair.c_str(), &end, 16);
        if (*end != '\0')
            throw TargetError("bad hex " + pair);
        bytes.push_back(static_cast<unsigned char>(v));
    }
    return bytes;
}

std::string FormatTargetHex(const void* data, size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size * 2);
    const auto* bytes = static_cast<const volatile unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

std::string FormatTargetAddress(const void* address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
    return text;
}

void* TargetAddressOf(const std::string& name)
{
    for (const auto& p : Addresses())
        if (p.name == name)
            return const_cast<void*>(p.address);
    throw TargetError("unknown name " + name);
}

int RunTargetLoop()
{
    std::printf("pid %d\n", static_cast<int>(::getpid()));
    for (const auto& p : Addresses())
        std::printf("addr %s %s %zu\n", p.name.c_str(), FormatTargetAddress(p.address).c_str(), p.size);
    std::printf("ready\n");
    // Without the flush a reader on a pipe could wait forever for "ready", since piped output is
    // block buffered.
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const auto blank = line.find(' ');
        // For "get u8", blank is 3, the name "get" and Rest "u8". Without a blank, npos makes
        // substr take the whole line.
        const std::string name = line.substr(0, blank);
        TargetCall call;
        call.Rest = blank == std::string::npos ? "" : line.substr(blank + 1);
        std::istringstream pieces(call.Rest);
        // Runs of blanks yield no empty Args; Rest still holds them.
        for (std::string piece; pieces >> piece;)
            call.Args.push_back(piece);
        std::string answer;
        const auto it = Commands().find(name);
        if (it == Commands().end()) {
            answer = "error unknown command " + name;
        } else {
            try {
                const std::string text = it->second(call);
                answer = text.empty() ? "ok" : "ok " + text;
            } catch (const std::exception& e) {
                answer = std::string("error ") + e.what();
            }
        }
        std::printf("%s\n", answer.c_str());
        std::fflush(stdout);
    }
    return 0;
}
