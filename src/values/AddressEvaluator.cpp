#include "values/AddressEvaluator.h"

#include "process/StringResources.h"
#include "values/HexStrings.h"
#include "values/WhiteSpace.h"

namespace AddressEvaluator {

namespace {

// Nested brackets deeper than this are refused rather than risking the stack.
constexpr int MaxDepth = 32;
// Longer texts are refused: an unresolved name takes each following operator into itself and is
// looked up again, so the work grows with the square of the length.
constexpr size_t MaxLength = 4096;

bool IsOperator(char c)
{
    return c == '+' || c == '-' || c == '*' || c == '/';
}

// Letters and digits (any byte of a multi-byte character counts as one), ".", "_", blank, ":", "$".
bool IsTokenChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.'
        || c == '_' || c == ' ' || c == ':' || c == '$';
}

CalcAction ActionOf(char c)
{
    switch (c) {
    case '+': return CalcAction::Add;
    case '-': return CalcAction::Subtract;
    case '*': return CalcAction::Multiply;
    default: return CalcAction::Divide;
    }
}

// Signed 64-bit hex: at most 16 significant digits; a set top bit gives a negative value.
std::optional<int64_t> ReadHex(std::string_view s)
{
    if (auto value = ValueConverter::HexDigitsToNumber(TrimNumberWhite(s)))
        return static_cast<int64_t>(*value);
    return std::nullopt;
}

// The "]" that closes the "[" at `open`, skipping quoted names; npos when there is none.
size_t MatchingBracket(std::string_view s, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '"') {
            size_t close = s.find('"', i + 1);
            if (close == std::string_view::npos)
                continue;
            i = close;
        } else if (s[i] == '[') {
            ++depth;
        } else if (s[i] == ']' && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

class Walker
{
public:
    Walker(const AddressContext& context, int depth) : context_(context), depth_(depth) {}

    std::optional<int64_t> Run(std::string_view input)
    {
        // Names that contain an operator (a module file name with a dash) resolve as a whole.
        if (auto whole = ParsePossibleMatch(input, context_); whole && *whole > 0)
            return whole;

        for (size_t i = 0; i < input.size();) {
            const char c = input[i];
            if (c == '"') {
                size_t close = input.find('"', i + 1);
                if (close == std::string_view::npos) {
                    ++i; // a lone quote is passed over
                    continue;
                }
                if (!DropBlankToken(input, i) || !Combine(ParsePossibleMatch(input.substr(i + 1, close - i - 1), context_)))
                    return std::nullopt;
                i = close + 1;
            } else if (c == '[') {
                size_t close = MatchingBracket(input, i);
                if (close == std::string_view::npos || depth_ >= MaxDepth || !DropBlankToken(input, i))
                    return std::nullopt;
                auto inner = Walker(context_, depth_ + 1).Run(input.substr(i + 1, close - i - 1));
                if (!inner || !Combine(context_.ReadPointer(*inner)))
                    return std::nullopt;
                i = close + 1;
            } else if (IsOperator(c) && i > 0) {
                if (HasToken(input, i)) {
                    auto value = ParsePossibleMatch(Token(input, i), context_);
                    if (!value) {
                        ++i; // an unresolved name takes the operator into itself ("my-lib.so")
                        continue;
                    }
                    if (!Combine(value))
                        return std::nullopt;
                }
                tokenStart_ = npos;
                action_ = ActionOf(c);
                ++i;
            } else if (IsTokenChar(c)) {
                if (tokenStart_ == npos)
                    tokenStart_ = i;
                ++i;
            } else if (IsOperator(c)) {
                // A leading operator has nothing to act on and is passed over.
                ++i;
            } else {
                return std::nullopt;
            }
        }
        if (HasToken(input, input.size()) && !Combine(ParsePossibleMatch(Token(input, input.size()), context_)))
            return std::nullopt;
        return value_;
    }

private:
    static constexpr size_t npos = std::string_view::npos;

    // An open token that holds more than blanks.
    bool HasToken(std::string_view input, size_t end) const
    {
        return tokenStart_ != npos && !TrimNumberWhite(Token(input, end)).empty();
    }

    std::string_view Token(std::string_view input, size_t end) const
    {
        return input.substr(tokenStart_, end - tokenStart_);
    }

    // Before a bracket or quoted name: an open token of blanks goes, anything else is an error.
    bool DropBlankToken(std::string_view input, size_t end)
    {
        if (tokenStart_ != npos) {
            if (HasToken(input, end))
                return false;
            tokenStart_ = npos;
        }
        return true;
    }

    bool Combine(std::optional<int64_t> operand)
    {
        if (!operand)
            return false;
        if (action_ == CalcAction::None) {
            if (haveValue_)
                return false; // two operands with no operator between them
            value_ = *operand;
        } else {
            auto combined = MathMatch(value_, *operand, action_);
            if (!combined)
                return false;
            value_ = *combined;
        }
        haveValue_ = true;
        action_ = CalcAction::None;
        tokenStart_ = npos;
        return true;
    }

    const AddressContext& context_;
    const int depth_;
    int64_t value_ = 0;
    bool haveValue_ = false;
    CalcAction action_ = CalcAction::None;
    size_t tokenStart_ = npos;
};

} // namespace

std::optional<int64_t> ParsePossibleMatch(std::string_view s, const AddressContext& context)
{
    s = TrimNumberWhite(s);
    if (auto hex = ReadHex(s))
        return hex;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        if (auto hex = ReadHex(s.substr(2)))
            return hex;
    }
    if (s.empty())
        return std::nullopt;
    if (auto base = context.ModuleBase(s))
        return base;
    if (int64_t symbol = context.SymbolAddress(s); symbol != 0)
        return symbol;
    return std::nullopt;
}

std::optional<int64_t> MathMatch(int64_t finalAddress, int64_t match, CalcAction action)
{
    const auto a = static_cast<uint64_t>(finalAddress);
    const auto b = static_cast<uint64_t>(match);
    switch (action) {
    case CalcAction::None: return finalAddress != 0 ? finalAddress : match;
    case CalcAction::Add: return static_cast<int64_t>(a + b);
    case CalcAction::Subtract: return static_cast<int64_t>(a - b);
    case CalcAction::Multiply: return static_cast<int64_t>(a * b);
    case CalcAction::Divide:
        if (match == 0)
            return std::nullopt;
        if (match == -1)
            return static_cast<int64_t>(uint64_t{0} - a); // INT64_MIN / -1 wraps instead of trapping
        return finalAddress / match;
    }
    return finalAddress;
}

Result Evaluate(std::string_view input, const AddressContext& context)
{
    if (!context.IsAttached() || input.empty())
        return {0, true};
    if (input.size() > MaxLength)
        return {0, false};
    auto value = Walker(context, 0).Run(input);
    if (!value)
        return {0, false};
    return {*value, true};
}

int64_t Parse(std::string_view input, const AddressContext& context)
{
    Result r = Evaluate(input, context);
    return r.resolved && r.value > 0 ? r.value : 0;
}

int64_t Verify(std::string_view input, std::string& error, const AddressContext& context)
{
    Result r = Evaluate(input, context);
    if (!r.resolved)
        error = StringResources::Format(UnresolvedText, std::string(input));
    return r.resolved && r.value > 0 ? r.value : 0;
}

} // namespace AddressEvaluator
