#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What an address expression needs of the attached process.
class AddressContext
{
public:
    virtual ~AddressContext() = default;
    virtual bool IsAttached() const = 0;
    // The base of the module of that file name (double quotes ignored, "$process" the main
    // module, case ignored); nullopt when there is none or its base is 0.
    virtual std::optional<int64_t> ModuleBase(std::string_view name) const = 0;
    // The symbol's address; 0 when no symbol has that name.
    virtual int64_t SymbolAddress(std::string_view name) const = 0;
    // The pointer of the target's width stored at `address`; nullopt when it cannot be read.
    virtual std::optional<int64_t> ReadPointer(int64_t address) const = 0;
};

// Address expressions: hex numbers (with or without "0x"), module names, symbol names, names in
// double quotes, pointer reads in square brackets (nesting), combined with + - * / strictly from
// left to right, wrapping at 64 bits. Blanks around operands are allowed. An operand that does not
// resolve (unknown name, unreadable pointer), a division by zero, text left between operands or
// a character that belongs to no operand makes the whole expression unresolved, and so does a
// text longer than 4096 bytes.
namespace AddressEvaluator {

enum class CalcAction : int32_t { None = 0, Add, Subtract, Multiply, Divide };

inline constexpr std::string_view UnresolvedText = "Unable To Get Address Dont Know What {0} Means";

struct Result
{
    int64_t value = 0; // may be negative
    bool resolved = false;
};

// One operand: hex number, "0x" hex number, module, symbol; nullopt when it does not resolve.
std::optional<int64_t> ParsePossibleMatch(std::string_view s, const AddressContext& context);
// The running value combined with an operand; nullopt for a division by zero.
std::optional<int64_t> MathMatch(int64_t finalAddress, int64_t match, CalcAction action);

// The full evaluation. Not attached, or empty text: 0, resolved.
Result Evaluate(std::string_view input, const AddressContext& context);
// The address, or 0 when the expression is unresolved or its value negative.
int64_t Parse(std::string_view input, const AddressContext& context);
// As Parse; an unresolved expression also sets `error` (which is otherwise left as it is).
int64_t Verify(std::string_view input, std::string& error, const AddressContext& context);

} // namespace AddressEvaluator
