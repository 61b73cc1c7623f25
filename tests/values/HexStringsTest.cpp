/*
 * Checks the conversions between hex text, bytes and wildcard patterns, then the string helpers
 * and the wildcard matcher. The same texts go through the plain and the pattern conversion,
 * because the two treat "?" and empty text differently. Results are turned back into text for
 * comparison, so the formatting functions are exercised along with the parsers.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "values/HexStrings.h"
#include "values/StringUtils.h"
#include "values/Wildcard.h"

namespace {

using namespace ValueConverter;

// "0A 1B", or "none" when the conversion refused the text.
std::string Bytes(const std::optional<std::vector<uint8_t>>& b)
{
    return b ? ByteArrayToHexString(*b) : "none";
}

// An accepted but empty pattern gives "", which stays distinct from the "none" of a refusal.
std::string Pattern(const std::optional<BytePattern>& p)
{
    return p ? p->ToText() : "none";
}

TEST(HexStrings, PlainAndPatternConversionsSideBySide)
{
    struct Case
    {
        const char* text;
        const char* bytes;
        const char* pattern;
    };
    // For plain bytes a "?" counts as the digit 0, so "4?" is 0x40. Spaces are dropped before
    // digits are paired, which makes "A B" one byte, but a tab is refused. Empty text is zero
    // bytes yet no pattern, while text of blanks alone gives an empty result in both columns.
    const Case cases[] = {
        {"0a 1B", "0A 1B", "0A 1B"},
        {"0A1B2C", "0A 1B 2C", "0A 1B 2C"},
        {"48 8B ?? 05", "48 8B 00 05", "48 8B ?? 05"},
        {"??", "00", "??"},
        {"4?", "40", "??"}, // one "?" makes the whole byte a wildcard
        {"?4", "04", "??"},
        {"0A1", "none", "none"},
        {"ABC", "none", "none"},
        {"0A\t1B", "none", "none"},
        {"GG", "none", "none"},
        {"G1 02", "none", "none"}, // a mistyped pair is an error, not a wildcard
        {"ZZ", "none", "none"},
        {"4G", "none", "none"},
        {"A B", "AB", "AB"},
        {"A", "none", "none"},
        {" A", "none", "none"},
        {"", "", "none"},
        {"  ", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bytes(HexStringToByteArray(c.text)), c.bytes) << c.text;
        EXPECT_EQ(Pattern(HexStringToNullableByteArray(c.text)), c.pattern) << c.text;
    }
}

TEST(HexStrings, VerifiersReportInvalidHexCharacter)
{
    EXPECT_EQ(HexStringToByteArrayVerifier("ZZ"), "Invalid Hex Character");
    EXPECT_EQ(HexStringToNullableByteArrayVerifier("ZZ"), "Invalid Hex Character");
    EXPECT_EQ(HexStringToByteArrayVerifier("48 ?? 05"), std::nullopt);
    EXPECT_EQ(HexStringToNullableByteArrayVerifier("48 ?? 05"), std::nullopt);
    EXPECT_EQ(HexStringToNullableByteArrayVerifier("A"), "Invalid Hex Character");
    EXPECT_EQ(HexStringToByteArrayVerifier("ABC"), "Invalid Hex Character");
}

TEST(HexStrings, PatternKeepsValueAndMask)
{
    auto p = HexStringToNullableByteArray("48 ?? 05");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->value, (std::vector<uint8_t>{0x48, 0x00, 0x05}));
    // A mask byte of 0xFF compares the byte and 0x00 ignores it, so 0x77 passes in the middle. The
    // wildcard's own value byte is 0x00.
    EXPECT_EQ(p->mask, (std::vector<uint8_t>{0xFF, 0x00, 0xFF}));
    const std::vector<uint8_t> hit{0x48, 0x77, 0x05, 0x99}, miss{0x48, 0x77, 0x06};
    // The input may be longer than the pattern: the fourth byte, 0x99, plays no part. Input
    // shorter than the pattern does not match.
    EXPECT_TRUE(p->Matches(hit));
    EXPECT_FALSE(p->Matches(miss));
    EXPECT_FALSE(p->Matches(std::vector<uint8_t>{0x48}));
    EXPECT_EQ(NullableByteArrayToHexString(*p), "48 ?? 05");
    EXPECT_EQ(NullableByteToString(*p, 1), "??");
    EXPECT_EQ(NullableByteArrayToHexString(BytePattern{}), "");
}

TEST(HexStrings, BytesToText)
{
    const std::vector<uint8_t> b{0x0A, 0x01};
    // The flag leaves out the spaces between bytes.
    EXPECT_EQ(ByteArrayToHexString(b, true), "0A01");
    EXPECT_EQ(ByteArrayToHexString(b, false), "0A 01");
    EXPECT_EQ(ByteArrayToHexString({}, false), "");
    EXPECT_EQ(StringUtils::ByteArrayToHexString(b), "0A 01");
    EXPECT_EQ(ByteArrayToWildcardString(std::vector<uint8_t>(3)), "?? ?? ??");
    EXPECT_EQ(ByteArrayToWildcardString({}), "");
    EXPECT_EQ(StringUtils::ByteArrayToNopHexString(std::vector<uint8_t>(2)), "90 90");
    EXPECT_EQ(StringUtils::ByteArrayToNopHexString({}), "");
}

TEST(HexStrings, RandomBytesRoundTrip)
{
    // The fixed seed produces the same bytes on each run, so a failure can be repeated. Lengths
    // cycle from 0 to 16, which brings in the empty array as well.
    std::mt19937 gen(1234);
    for (int n = 0; n < 200; ++n) {
        std::vector<uint8_t> b(static_cast<size_t>(n % 17));
        for (auto& x : b)
            x = static_cast<uint8_t>(gen());
        EXPECT_EQ(HexStringToByteArray(ByteArrayToHexString(b, false)), b);
        EXPECT_EQ(HexStringToByteArray(ByteArrayToHexString(b, true)), b);
    }
}

TEST(StringUtils, PointerTextRandomNamesAndTruncation)
{
    // A negative value is shown as its 32-bit two's complement: 2^32 - 2 is FFFFFFFE, with no
    // widening to 64 bits.
    EXPECT_EQ(StringUtils::ToPointer(int32_t{-2}, true), "P-> 0xFFFFFFFE");
    EXPECT_EQ(StringUtils::ToPointer(int32_t{0x1A}, false), "P-> 1A");
    // The case of the format letter sets the case of the digits; the last argument adds the 0x
    // prefix.
    EXPECT_EQ(StringUtils::ToPointer(int64_t{0x12345678}, "X", true), "P-> 0x12345678");
    EXPECT_EQ(StringUtils::ToPointer(int64_t{0xAB}, "x", true), "P-> 0xab");

    for (int i = 0; i < 200; ++i) {
        const std::string n = StringUtils::RandomNumber(4);
        ASSERT_EQ(n.size(), 4u);
        // Zero is not among the allowed digits, so a number cannot start with one and keeps its
        // length when read as an integer.
        EXPECT_EQ(n.find_first_not_of("123456789"), std::string::npos) << n;
        const std::string s = StringUtils::RandomString(6);
        EXPECT_EQ(s.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << s;
    }
    EXPECT_EQ(StringUtils::RandomString(0), "");

    EXPECT_TRUE(StringUtils::ValidReferenceString("abc"));
    // Digits may stand between the letters, while the text with a non-ASCII letter is refused
    // although it also holds a, b and c.
    EXPECT_TRUE(StringUtils::ValidReferenceString("a1b2c"));
    EXPECT_FALSE(StringUtils::ValidReferenceString("ab1"));
    EXPECT_FALSE(StringUtils::ValidReferenceString("ab\xC3\xA9" "c"));
    EXPECT_EQ(StringUtils::TruncateWithElipsis("abcdef", 3), "abc...");
    EXPECT_EQ(StringUtils::TruncateWithElipsis("abc", 3), "abc");
    EXPECT_EQ(StringUtils::TruncateWithElipsisReverse("abcdef", 3), "...def");
    // The limit counts characters, not bytes: each of these takes two bytes in UTF-8, so a limit
    // of 2 keeps four bytes and splits none.
    EXPECT_EQ(StringUtils::TruncateWithElipsis("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9...");
    // The start is included and the end is not; an end past the text is cut back to its length.
    EXPECT_EQ(StringUtils::SliceUntil("abcdef", 1, 4), "bcd");
    EXPECT_EQ(StringUtils::SliceUntil("abc", 2, 99), "c");
}

TEST(Wildcard, StarAndQuestionMark)
{
    struct Case
    {
        const char* str;
        const char* pattern;
        bool match;
    };
    // A star may stand for nothing, as in "abc*", but an empty string fails even against "*".
    // Characters cannot be used twice: "a*a*a" needs three letters, so "aa" fails. Without a star
    // the pattern must cover the whole string, so "ab" does not match "abc".
    const Case cases[] = {
        {"abc", "a*c", true},   {"abc", "a?c", true},      {"abc", "a*d", false},
        {"ab", "a*ab", false},  {"a", "a*b", false},       {"abxbyd", "a*b?d", true},
        {"abc", "*", true},     {"", "*", false},          {"abc", "", false},
        {"abc", "abc*", true},  {"abc", "ab", false},      {"aaa", "a*a*a", true},
        {"aa", "a*a*a", false}, {"x.so.6", "*.so.?", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wildcard::IsMatch(c.str, c.pattern), c.match) << c.str << " ~ " << c.pattern;
    // Ignoring case has to be asked for; the default comparison tells LIBC from libc.
    EXPECT_TRUE(Wildcard::IsMatch("LIBC.so", "libc*", Wildcard::Comparison::OrdinalIgnoreCase));
    EXPECT_FALSE(Wildcard::IsMatch("LIBC.so", "libc*"));
}

} // namespace
