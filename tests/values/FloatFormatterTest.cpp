/*
 * Pins down the exact text FormatSingle and FormatDouble give, then feeds such text to
 * SimpleTypeConverter to prove that no value is lost. The tables concentrate on the limits where
 * plain notation changes to an exponent, and on extremes, signed zero and non-finite values.
 */
#include <cfloat>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "values/FloatFormatter.h"
#include "values/SimpleTypeConverter.h"

namespace {

TEST(FloatFormatter, SingleValuesUseShortestDigitsAndNineDigitThreshold)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Plain notation ends between nine and ten integer digits: 1e8f is written out, 1e9f is not.
    // 123456789.0f is stored as 123456792; the digits 12345679 already identify it, so the last
    // place is filled with 0, giving 123456790.
    const Case cases[] = {
        {1.5f, "1.5"},
        {0.1f, "0.1"}, // must not be widened to double first
        {1e9f, "1E+09"},
        {1e8f, "100000000"},
        {16777216.0f, "16777216"},
        {123456789.0f, "123456790"},
        {FLT_MAX, "3.4028235E+38"},
        {1e-5f, "1E-05"},
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {FLT_MIN, "1.1754944E-38"},
        {-2.5f, "-2.5"},
        {-60.0f, "-60"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSingle(c.value), c.text) << c.text;
}

TEST(FloatFormatter, DoubleValuesUseShortestDigitsAndSeventeenDigitThreshold)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Here 1e16, with 17 digits, is still plain and 1e17 is not. Neighbouring doubles near
    // 1844674407370955.25 lie 0.25 apart, so one decimal is enough to identify it.
    const Case cases[] = {
        {0.1, "0.1"},
        {1e15, "1000000000000000"},
        {1e16, "10000000000000000"},
        {1e17, "1E+17"},
        {123456789012345678.0, "1.2345678901234568E+17"},
        {DBL_MAX, "1.7976931348623157E+308"},
        {4.9e-324, "5E-324"},
        {1844674407370955.25, "1844674407370955.2"},
        {0.0046, "0.0046"},
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {1.0 / 3.0, "0.3333333333333333"},
        {-0.0, "-0"},
        {1e100, "1E+100"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDouble(c.value), c.text) << c.text;
}

// Every formatted text parses back to the same bits: the table can write what it shows.
TEST(FloatFormatter, TextReadsBackToTheSameValue)
{
    // The last literal is 2^53 + 1, which a double cannot hold, so the value under test is already
    // 9007199254740992. A NaN would fail the comparison below, as it does not equal itself.
    const double doubles[] = {0.1, 1e17, 5e-324, DBL_MAX, -1234.5678, 1.0 / 3.0, 9007199254740993.0};
    for (double d : doubles) {
        auto back = SimpleTypeConverter::ParseDouble(FormatDouble(d));
        ASSERT_TRUE(back.ok()) << FormatDouble(d);
        EXPECT_EQ(back.value, d) << FormatDouble(d);
    }
    const float floats[] = {0.1f, 1e9f, 1e-45f, FLT_MAX, -1234.5678f, 1.0f / 3.0f, 16777217.0f};
    for (float f : floats) {
        auto back = SimpleTypeConverter::ParseSingle(FormatSingle(f));
        ASSERT_TRUE(back.ok()) << FormatSingle(f);
        EXPECT_EQ(back.value, f) << FormatSingle(f);
    }
}

} // namespace
