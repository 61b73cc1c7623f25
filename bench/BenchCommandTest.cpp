/*
 * Checks ParseBenchCommand with literal lines: accepted ones field by field through the Parse
 * helper, refused ones by their exact error text. No scanner or process is needed, since parsing
 * works on its arguments alone.
 */
#include "BenchCommand.h"

#include <gtest/gtest.h>

namespace {

// A refused line is reported but does not stop the test: EXPECT_TRUE carries on, and the partly
// filled command is returned.
BenchCommand Parse(std::string_view line, ValueDataType scanned = ValueDataType::Int32)
{
    BenchCommand command;
    std::string error;
    EXPECT_TRUE(ParseBenchCommand(line, scanned, command, error)) << line << ": " << error;
    return command;
}

TEST(BenchCommandTest, ParsesEveryCommandOfTheProtocol)
{
    BenchCommand c = Parse("attach 1234\n");
    EXPECT_EQ(c.kind, BenchCommand::Kind::Attach);
    EXPECT_EQ(c.pid, 1234);

    c = Parse("first Int32 ValueBetween 5 -10");
    EXPECT_EQ(c.kind, BenchCommand::Kind::First);
    EXPECT_EQ(c.type, ValueDataType::Int32);
    EXPECT_EQ(c.option, ScanOption::ValueBetween);
    EXPECT_EQ(c.value, "5");
    EXPECT_EQ(c.value2, "-10");

    // With nothing after the option, a pattern type gets an empty value, not an error.
    c = Parse("first UnicodeString UnknownValue");
    EXPECT_EQ(c.type, ValueDataType::UnicodeString);
    EXPECT_EQ(c.option, ScanOption::UnknownValue);
    EXPECT_EQ(c.value, "");

    c = Parse("next IncreasedBy 7");
    EXPECT_EQ(c.kind, BenchCommand::Kind::Next);
    EXPECT_EQ(c.rescanOption, RescanOption::IncreasedBy);
    EXPECT_EQ(c.value, "7");

    c = Parse("list 50000\r\n");
    EXPECT_EQ(c.kind, BenchCommand::Kind::List);
    EXPECT_EQ(c.count, 50000u);

    EXPECT_EQ(Parse("reset").kind, BenchCommand::Kind::Reset);
    EXPECT_EQ(Parse("quit").kind, BenchCommand::Kind::Quit);
}

TEST(BenchCommandTest, PatternValueIsTheRestOfTheLineBlanksIncluded)
{
    // The newline matters here: Rest would keep it as part of the value if the Words constructor
    // had not cut it.
    BenchCommand c = Parse("first ByteArray ExactValue 48 8B ?? ?? 89\n");
    EXPECT_EQ(c.type, ValueDataType::ByteArray);
    EXPECT_EQ(c.value, "48 8B ?? ?? 89");
    EXPECT_EQ(c.value2, "");

    // Of the two blanks after ExactValue, the first ends the word and the second is kept, like the
    // one at the end.
    c = Parse("first String ExactValue  two  words ");
    EXPECT_EQ(c.value, " two  words ");

    // A next scan of a text scan takes the whole text too; of a number scan, words.
    c = Parse("next ExactValue hello world", ValueDataType::String);
    EXPECT_EQ(c.value, "hello world");
}

TEST(BenchCommandTest, RefusesMalformedLinesWithAReason)
{
    struct Case {
        const char* line;
        const char* error;
    };
    // Errors are compared in full, so rewording a message means changing its row. "attach -5"
    // parses and then fails the test for a positive id, while "list -1" fails in the parse itself
    // because the count is unsigned.
    const Case cases[] = {
        {"", "empty command"},
        {"scan Int32", "unknown command 'scan'"},
        {"attach", "attach needs one process id"},
        {"attach 12x", "attach needs one process id"},
        {"attach -5", "attach needs one process id"},
        {"first int32 ExactValue 1", "unknown value type 'int32'"},
        {"first Int32 Changed 1", "unknown scan option 'Changed'"},
        {"next Exact 1", "unknown next-scan option 'Exact'"},
        {"first Int32 ValueBetween 1 2 3", "too many values"},
        {"list", "list needs one count"},
        {"list -1", "list needs one count"},
        {"reset now", "reset takes no argument"},
    };
    for (const Case& c : cases) {
        BenchCommand command;
        std::string error;
        EXPECT_FALSE(ParseBenchCommand(c.line, ValueDataType::Int32, command, error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

} // namespace
