/*
 * Drives StringParser over short lines and pins down how it splits, converts and fails. A parser
 * starts before its first piece, so a move or a parsing call has to come before the current piece
 * can be extracted. Several checks read one after another from the same parser, and a failed
 * conversion still uses up its piece, so their order matters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process/StringParser.h"

namespace {

std::vector<std::string> Pieces(std::string_view line, bool skipEmpty)
{
    StringParser parser(line, ' ', skipEmpty);
    std::vector<std::string> pieces;
    while (parser.MoveNext())
        pieces.emplace_back(parser.ExtractCurrent());
    EXPECT_FALSE(parser.MoveNext()); // the end stays the end
    return pieces;
}

TEST(StringParser, SplitsAtTheSeparator)
{
    struct Case {
        const char* line;
        bool skipEmpty;
        std::vector<std::string> pieces;
    };
    // A doubled, leading or trailing separator yields an empty piece unless skipEmpty is set: "a b
    // " gives a, b and an empty third. An empty line is one empty piece, or none when skipping.
    const Case cases[] = {
        {"a  b", true, {"a", "b"}},
        {"a  b", false, {"a", "", "b"}},
        {"a b ", true, {"a", "b"}},
        {"a b ", false, {"a", "b", ""}},
        {" a", false, {"", "a"}},
        {" a", true, {"a"}},
        {"", true, {}},
        {"", false, {""}},
        {"one", true, {"one"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.line + "' skipEmpty " + (c.skipEmpty ? "true" : "false"));
        EXPECT_EQ(Pieces(c.line, c.skipEmpty), c.pieces);
    }
}

TEST(StringParser, ReadsTheRestOfTheLineAndRawPieces)
{
    const std::string line = "7f3a1c000000-7f3a1c021000 r-xp 00000000 08:01 1234 /opt/my lib.so";
    StringParser parser(line, ' ', true);
    // The bounds form a half-open range, so end - start is the length, 25 characters for this
    // piece.
    const auto range = parser.ParseRaw([](std::string_view buffer, int32_t& start, int32_t& end) {
        return std::string(buffer.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    });
    EXPECT_EQ(range, "7f3a1c000000-7f3a1c021000");
    // ParseRaw has used up the address range, so five moves pass r-xp, 00000000, 08:01 and 1234
    // and land on /opt/my.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(parser.MoveNext());
    EXPECT_EQ(parser.ExtractCurrent(), "/opt/my");
    EXPECT_EQ(parser.ExtractCurrentToEnd(), "/opt/my lib.so");
}

TEST(StringParser, FailuresOfTheReaders)
{
    StringParser fresh("a b", ' ');
    EXPECT_THROW(fresh.ExtractCurrent(), std::logic_error);
    EXPECT_THROW(fresh.ExtractCurrentToEnd(), std::logic_error);

    StringParser empty("", ' ', true);
    EXPECT_THROW(empty.ParseRaw([](std::string_view, int32_t&, int32_t&) { return 0; }), InvalidDataError);

    StringParser numbers("12 -7 x 99999999999 - 4294967295 18446744073709551616 c cc", ' ');
    EXPECT_EQ(numbers.ParseNextInt32(), 12);
    EXPECT_EQ(numbers.ParseNextInt64(), -7);
    EXPECT_THROW(numbers.ParseNextInt32(), InvalidDataError);
    // 99999999999 is a well-formed number above 2147483647, so it is reported as an overflow and
    // not as bad data.
    EXPECT_THROW(numbers.ParseNextInt32(), std::overflow_error);
    EXPECT_THROW(numbers.ParseNextInt32(), InvalidDataError); // a sign alone
    EXPECT_EQ(numbers.ParseNextUInt32(), 4294967295u);
    EXPECT_THROW(numbers.ParseNextUInt64(), std::overflow_error);
    EXPECT_EQ(numbers.ParseNextChar(), 'c');
    EXPECT_THROW(numbers.ParseNextChar(), InvalidDataError);
    EXPECT_THROW(numbers.MoveAndExtractNext(), InvalidDataError);

    StringParser unsignedMinus("-1", ' ');
    EXPECT_THROW(unsignedMinus.ParseNextUInt32(), InvalidDataError);
}

TEST(StringParser, ReadsParenthesisedFieldsWithSeparatorsInside)
{
    StringParser parser("1234 (my (odd) name) S 1", ' ', true);
    EXPECT_EQ(parser.ParseNextInt32(), 1234);
    // The outer pair is stripped and the inner pair stays in the text; reading then goes on behind
    // the field, at S.
    EXPECT_EQ(parser.MoveAndExtractNextInOuterParens(), "my (odd) name");
    EXPECT_EQ(parser.MoveAndExtractNext(), "S");

    StringParser unopened("a (b)", ' ');
    EXPECT_THROW(unopened.MoveAndExtractNextInOuterParens(), InvalidDataError);
    StringParser unclosed("(a b", ' ');
    EXPECT_THROW(unclosed.MoveAndExtractNextInOuterParens(), InvalidDataError);
}

} // namespace
