#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// The test target's command table. The target reads one command a line from standard input,
// "name arg1 arg2 ..." split at blanks, and answers one line: "ok" or "ok <text>" from the
// handler, or "error <message>" when the handler throws. Extra source files in this directory add
// commands and planted addresses with a static TargetRegistration; main needs no change.

// What a handler sees: the pieces after the name, and the raw text after the name's blank.
struct TargetCall {
    std::vector<std::string> Args;
    std::string Rest;
};

// The text after "ok " ("" answers a bare "ok").
using TargetHandler = std::function<std::string(const TargetCall& call)>;

// Throw from a handler to answer "error <message>".
struct TargetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void RegisterTargetCommand(const std::string& name, TargetHandler handler);
// Printed at start as "addr <name> <hex address> <size>" (in registration order).
void RegisterTargetAddress(const std::string& name, const void* address, size_t size);

// Runs fn during static initialisation: `static TargetRegistration reg([] { ... });`
struct TargetRegistration {
    explicit TargetRegistration(void (*fn)()) { fn(); }
};

// Helpers for handlers.
unsigned long long ParseTargetNumber(const std::string& text); // decimal, or hex with 0x
std::vector<unsigned char> ParseTargetHex(const std::string& text); // "0A0B" -> {10, 11}
std::string FormatTargetHex(const void* data, size_t size);          // upper-case, no blanks
std::string FormatTargetAddress(const void* address);                // upper-case hex, no prefix
// The registered address of a planted name; throws TargetError when unknown.
void* TargetAddressOf(const std::string& name);

// Used by main: prints the start lines, then serves commands until "exit" or end of input.
int RunTargetLoop();
