/*
 * Turns one line of driver input into a BenchCommand. The first word picks a branch of
 * ParseBenchCommand, and the branches take their words in turn from one shared Words cursor, so
 * the order of the reads is the grammar. Names are looked up in the tables below, numbers go
 * through ParseNumber, and scan values through ParseValues, which reads them differently for
 * pattern types. A refused line may leave the command partly filled, so its fields count only when
 * the result is true.
 */
#include "BenchCommand.h"

#include <array>
#include <charconv>
#include <utility>

namespace {

// Needs one row per value type. With too few rows the array still compiles, and the leftover pairs
// have an empty name, which a missing type word would match in Lookup.
constexpr std::array<std::pair<std::string_view, ValueDataType>, ValueDataTypeCount> kTypes{{
    {"ByteHex", ValueDataType::ByteHex},     {"Byte", ValueDataType::Byte},
    {"SByte", ValueDataType::SByte},         {"Int16Hex", ValueDataType::Int16Hex},
    {"Int16", ValueDataType::Int16},         {"UInt16", ValueDataType::UInt16},
    {"Int32Hex", ValueDataType::Int32Hex},   {"Int32", ValueDataType::Int32},
    {"UInt32", ValueDataType::UInt32},       {"Int64Hex", ValueDataType::Int64Hex},
    {"Int64", ValueDataType::Int64},         {"UInt64", ValueDataType::UInt64},
    {"Float", ValueDataType::Float},         {"Double", ValueDataType::Double},
    {"Bits", ValueDataType::Bits},           {"ByteArray", ValueDataType::ByteArray},
    {"String", ValueDataType::String},       {"UnicodeString", ValueDataType::UnicodeString},
    {"Pointer", ValueDataType::Pointer},
}};

constexpr std::array<std::pair<std::string_view, ScanOption>, 6> kOptions{{
    {"BiggerThan", ScanOption::BiggerThan},   {"ExactValue", ScanOption::ExactValue},
    {"SmallerThan", ScanOption::SmallerThan}, {"UnknownValue", ScanOption::UnknownValue},
    {"ValueBetween", ScanOption::ValueBetween}, {"NotEqual", ScanOption::NotEqual},
}};

// First and next scans accept different names: Changed is valid after next but refused after
// first.
constexpr std::array<std::pair<std::string_view, RescanOption>, 14> kRescanOptions{{
    {"BiggerThan", RescanOption::BiggerThan},   {"Changed", RescanOption::Changed},
    {"Custom", RescanOption::Custom},           {"Decreased", RescanOption::Decreased},
    {"DecreasedBy", RescanOption::DecreasedBy}, {"ExactValue", RescanOption::ExactValue},
    {"Increased", RescanOption::Increased},     {"IncreasedBy", RescanOption::IncreasedBy},
    {"SmallerThan", RescanOption::SmallerThan}, {"Unchanged", RescanOption::Unchanged},
    {"ValueBetween", RescanOption::ValueBetween}, {"NotEqual", RescanOption::NotEqual},
    {"Realistic", RescanOption::Realistic},     {"RealisticChanged", RescanOption::RealisticChanged},
}};

// Matches the whole name, case included, so int32 does not find Int32. On a miss out keeps its old
// value.
template <typename Table, typename Enum>
bool Lookup(const Table& table, std::string_view name, Enum& out)
{
    for (const auto& [n, e] : table) {
        if (n == name) {
            out = e;
            return true;
        }
    }
    return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Splits words off the front of a line, and gives what is left of it verbatim.
class Words
{
public:
    // Only line ends are cut here; trailing spaces stay, since they can belong to a pattern value.
    // The words are views into line, so its text must outlive them.
    explicit Words(std::string_view line) : rest_(line)
    {
        while (!rest_.empty() && (rest_.back() == '\n' || rest_.back() == '\r'))
            rest_.remove_suffix(1);
    }

    // Returns an empty view when no word is left. The blank that ends the word stays in rest_, and
    // Rest relies on that.
    std::string_view Next()
    {
        SkipBlanks();
        size_t end = 0;
        while (end < rest_.size() && !IsBlank(rest_[end]))
            ++end;
        std::string_view word = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return word;
    }

    // Everything after the one blank that ends the previous word.
    std::string_view Rest()
    {
        // Removes one blank at most: with two blanks after ExactValue, the second is part of the
        // value.
        if (!rest_.empty() && IsBlank(rest_.front()))
            rest_.remove_prefix(1);
        std::string_view all = rest_;
        rest_ = {};
        return all;
    }

    // Drops leading blanks as it looks, so a call before Rest would lose blanks that belong to a
    // pattern value.
    bool AtEnd()
    {
        SkipBlanks();
        return rest_.empty();
    }

private:
    void SkipBlanks()
    {
        while (!rest_.empty() && IsBlank(rest_.front()))
            rest_.remove_prefix(1);
    }

    std::string_view rest_;
};

template <typename Int>
bool ParseNumber(std::string_view text, Int& out)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used: for 12x the parse stops at x, and the call fails although out
    // already holds 12.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The optional values of a scan: the rest of the line for pattern types, else up to two words.
bool ParseValues(Words& words, bool pattern, BenchCommand& command, std::string& error)
{
    if (pattern) {
        command.value = std::string(words.Rest());
        return true;
    }
    // Missing words come back empty and are accepted; a third word is the error.
    command.value = std::string(words.Next());
    command.value2 = std::string(words.Next());
    if (!words.AtEnd()) {
        error = "too many values";
        return false;
    }
    return true;
}

} // namespace

std::string_view ValueDataTypeName(ValueDataType type)
{
    for (const auto& [n, e] : kTypes) {
        if (e == type)
            return n;
    }
    return "?";
}

bool ParseBenchCommand(std::string_view line, ValueDataType scannedType, BenchCommand& command,
                       std::string& error)
{
    command = BenchCommand{};
    Words words(line);
    std::string_view verb = words.Next();
    if (verb == "attach") {
        command.kind = BenchCommand::Kind::Attach;
        std::string_view pid = words.Next();
        if (!ParseNumber(pid, command.pid) || command.pid <= 0 || !words.AtEnd()) {
            error = "attach needs one process id";
            return false;
        }
        return true;
    }
    if (verb == "first") {
        command.kind = BenchCommand::Kind::First;
        std::string_view type = words.Next();
        if (!Lookup(kTypes, type, command.type)) {
            error = "unknown value type '" + std::string(type) + "'";
            return false;
        }
        std::string_view option = words.Next();
        if (!Lookup(kOptions, option, command.option)) {
            error = "unknown scan option '" + std::string(option) + "'";
            return false;
        }
        return ParseValues(words, IsPatternType(command.type), command, error);
    }
    if (verb == "next") {
        command.kind = BenchCommand::Kind::Next;
        std::string_view option = words.Next();
        if (!Lookup(kRescanOptions, option, command.rescanOption)) {
            error = "unknown next-scan option '" + std::string(option) + "'";
            return false;
        }
        // A next line names no type, so the type of the running scan decides how "hello world" is
        // read: one text for String, two values for Int32.
        return ParseValues(words, IsPatternType(scannedType), command, error);
    }
    if (verb == "list") {
        command.kind = BenchCommand::Kind::List;
        if (!ParseNumber(words.Next(), command.count) || !words.AtEnd()) {
            error = "list needs one count";
            return false;
        }
        return true;
    }
    if (verb == "reset" || verb == "quit") {
        command.kind = verb == "reset" ? BenchCommand::Kind::Reset : BenchCommand::Kind::Quit;
        if (!words.AtEnd()) {
            error = std::string(verb) + " takes no argument";
            return false;
        }
        return true;
    }
    // command.kind is still the default Quit here, so a caller must test the result before acting
    // on it.
    error = verb.empty() ? "empty command" : "unknown command '" + std::string(verb) + "'";
    return false;
}
