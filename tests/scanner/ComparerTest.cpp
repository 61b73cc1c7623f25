/*
 * Checks the scan comparers, the exponent filter and the bit helpers against fixed cases and
 * against seeded random data. The fixed tables state what each scan option means for one value;
 * the value is repeated across a buffer and run through the scalar, SSE4.2 and AVX2 walks that the
 * processor supports. The differential test then takes the scalar walk as the reference: vector
 * walks must list the same offsets in the same order, and the per-value comparison must agree with
 * it element by element. The filter is held to the text that the formatters produce, because the
 * comparers drop floating-point values shown with an exponent.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scanner/BitOps.h"
#include "scanner/ExponentFilter.h"
#include "scanner/ScanComparers.h"
#include "values/FloatFormatter.h"

namespace {

// Loops over this list skip a level the processor lacks, since running its instructions there
// would crash the test.
const SimdLevel kLevels[] = {SimdLevel::Scalar, SimdLevel::Sse42, SimdLevel::Avx2};

template <class T>
std::vector<uint8_t> Filled(size_t elements, T value)
{
    std::vector<uint8_t> buf(elements * sizeof(T));
    for (size_t i = 0; i < elements; ++i)
        std::memcpy(buf.data() + i * sizeof(T), &value, sizeof(T));
    return buf;
}

// One element value against the option; every walk sees a buffer of equal elements that spans
// whole vector blocks plus a tail, so the answer is all offsets or none.
struct FirstCase {
    std::string name;
    ValueDataType type;
    ScanOption option;
    // Operands are kept as raw bytes so that one table can mix types. The second operand is given
    // for ValueBetween; the other options get 0.
    RawValue value, first, second;
    bool passes;
};

// T has to match the width and signedness of the given type, because ToRaw keeps bytes and no
// type: ByteHex goes with uint8_t, Int32Hex with int32_t.
template <class T>
FirstCase First(std::string name, ValueDataType type, ScanOption option, T v, T f, T s, bool passes)
{
    return {std::move(name), type, option, ToRaw(v), ToRaw(f), ToRaw(s), passes};
}

constexpr float fNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double dNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float fInf = std::numeric_limits<float>::infinity();

} // namespace

TEST(FirstScanComparers, EveryWalkGivesTheOneMeaningOfEachOption)
{
    using O = ScanOption;
    using V = ValueDataType;
    // Both bounds of a first-scan between are excluded, so 5 to 6 holds no integer and 5 to 7
    // holds just 6. Comparison follows the signedness of the type: 200 is not below 100 as
    // ByteHex, although its bits are negative as a signed byte. Floats follow IEEE rules, so -0
    // equals 0 and NaN differs from everything. A float whose text has an exponent fails even when
    // the comparison holds: 1e9 is unequal to 0 and is still left out, while infinity and NaN have
    // no exponent in their text and may pass.
    const std::vector<FirstCase> cases = {
        First<uint8_t>("Byte 255 > 127", V::Byte, O::BiggerThan, 255, 127, 0, true),
        First<uint8_t>("ByteHex compares unsigned", V::ByteHex, O::SmallerThan, 200, 100, 0, false),
        First<int8_t>("SByte -1 < 0", V::SByte, O::SmallerThan, -1, 0, 0, true),
        First<int16_t>("Int16 -32768 not > 32767", V::Int16, O::BiggerThan, -32768, 32767, 0, false),
        First<uint16_t>("UInt16 0x8000 > 0x7FFF", V::UInt16, O::BiggerThan, 0x8000, 0x7FFF, 0, true),
        First<int32_t>("Int32 exact", V::Int32, O::ExactValue, 0x5EED1234, 0x5EED1234, 0, true),
        First<int32_t>("Int32 not exact", V::Int32, O::ExactValue, 7, 8, 0, false),
        First<int32_t>("Int32Hex as Int32", V::Int32Hex, O::NotEqual, -1, 1, 0, true),
        First<int32_t>("Bits as Int32", V::Bits, O::ExactValue, 5, 5, 0, true),
        First<uint32_t>("UInt32 1 < 0x80000000", V::UInt32, O::SmallerThan, 1, 0x80000000u, 0, true),
        First<int32_t>("between 5 and 6 excludes 5", V::Int32, O::ValueBetween, 5, 5, 6, false),
        First<int32_t>("between 5 and 6 excludes 6", V::Int32, O::ValueBetween, 6, 5, 6, false),
        First<int32_t>("between 5 and 7 holds 6", V::Int32, O::ValueBetween, 6, 5, 7, true),
        First<uint8_t>("Byte between excludes bounds", V::Byte, O::ValueBetween, 20, 10, 20, false),
        First<int64_t>("Int64 between with S <= F finds nothing", V::Int64, O::ValueBetween, 7, 10, 5, false),
        First<int64_t>("Int64 between bound F", V::Int64Hex, O::ValueBetween, 10, 10, 5, false),
        First<int64_t>("Int64 between", V::Int64, O::ValueBetween, -5, -10, 0, true),
        First<uint64_t>("UInt64 max > 1", V::UInt64, O::BiggerThan, ~0ull, 1, 0, true),
        First<uint64_t>("UInt64 between unsigned", V::UInt64, O::ValueBetween, 1ull << 63, 1, ~0ull, true),
        First<float>("Float exact 0 finds -0", V::Float, O::ExactValue, -0.0f, 0.0f, 0, true),
        First<float>("Float exact NaN finds nothing", V::Float, O::ExactValue, fNaN, fNaN, 0, false),
        First<float>("Float not-equal NaN passes", V::Float, O::NotEqual, 1.0f, fNaN, 0, true),
        First<float>("Float NaN value passes not-equal", V::Float, O::NotEqual, fNaN, 1.0f, 0, true),
        First<float>("Float NaN fails bigger", V::Float, O::BiggerThan, fNaN, 1.0f, 0, false),
        First<float>("Float infinity passes not-equal", V::Float, O::NotEqual, fInf, 1.0f, 0, true),
        First<float>("Float 1e9 has an exponent", V::Float, O::NotEqual, 1e9f, 0.0f, 0, false),
        First<float>("Float 123456792 has none", V::Float, O::NotEqual, 123456792.0f, 0.0f, 0, true),
        First<float>("Float 1e-5 has an exponent", V::Float, O::BiggerThan, 1e-5f, 0.0f, 0, false),
        First<float>("Float 0.0001 has none", V::Float, O::BiggerThan, 1e-4f, 0.0f, 0, true),
        First<double>("Double between", V::Double, O::ValueBetween, 1.5, 1.0, 2.0, true),
        First<double>("Double 1e17 has an exponent", V::Double, O::NotEqual, 1e17, 0.0, 0, false),
        First<double>("Double 1e16 has none", V::Double, O::NotEqual, 1e16, 0.0, 0, true),
        First<double>("Double NaN passes not-equal", V::Double, O::NotEqual, dNaN, 0.0, 0, true),
        First<int32_t>("Pointer is not compared", V::Pointer, O::NotEqual, 1, 0, 0, false),
        First<int32_t>("ByteArray is not compared", V::ByteArray, O::NotEqual, 1, 0, 0, false),
        First<int32_t>("UnknownValue compares nothing", V::Int32, O::UnknownValue, 1, 0, 0, false),
    };
    for (const SimdLevel level : kLevels) {
        if (!ScanComparers::IsSupported(level))
            continue;
        for (const FirstCase& c : cases) {
            const CompareType ct = CompareTypeOf(c.type);
            // Types that are not compared have no element size to ask for; their cases are built
            // from int32_t, hence 4.
            const size_t w = ct == CompareType::None ? 4 : ElementSize(ct);
            // For 4-byte elements this is 17, or 68 bytes: two blocks of 32 and 4 bytes left over.
            // For 8-byte elements it is 9, or 72 bytes.
            const size_t elements = 64 / w + 1; // two 256-bit blocks and a tail element
            std::vector<uint8_t> buf(elements * w);
            for (size_t i = 0; i < elements; ++i)
                std::memcpy(buf.data() + i * w, c.value.data(), w);
            // There is room for all elements, since a passing case lists each of them.
            std::vector<uint32_t> out(elements);
            const size_t n = ScanComparers::FirstScan(level, ct, c.option, true, buf.data(), buf.size(), c.first,
                                                      c.second, out.data());
            EXPECT_EQ(n, c.passes ? elements : 0) << c.name << " on " << ScanComparers::LevelName(level);
            // The result holds byte offsets and not element numbers: 0, 4, 8 and so on for 4-byte
            // elements.
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(out[i], i * w) << c.name;
        }
    }
}

namespace {

struct NextCase {
    std::string name;
    ValueDataType type;
    RescanOption option;
    // The current value comes first, then the one from the previous scan, then the two typed
    // operands.
    RawValue now, old, first, second;
    bool passes;
};

// The short parameters follow the field order: n is the current value, o the old one, s the first
// operand and b the second.
template <class T>
NextCase Next(std::string name, ValueDataType type, RescanOption option, T n, T o, T s, T b, bool passes)
{
    return {std::move(name), type, option, ToRaw(n), ToRaw(o), ToRaw(s), ToRaw(b), passes};
}

} // namespace

// Realistic accepts a value from 0 up to twice the old one: with 100 before, 200 passes and 201
// fails. One- and two-byte types double in a wider type, so a Byte of 200 allows up to 400 and 255
// passes. Four-byte types wrap: 0x80000001 doubled as UInt32 is 2, so 5 fails. A negative old
// value puts the limit below 0 and nothing passes, and an infinite old value also fails.
// RealisticChanged further requires the value to differ.
TEST(NextScanComparers, EveryPathGivesTheOneMeaningOfEachOption)
{
    using R = RescanOption;
    using V = ValueDataType;
    constexpr int32_t i32max = std::numeric_limits<int32_t>::max(), i32min = std::numeric_limits<int32_t>::min();
    // Unlike the first scan, between includes both bounds here. IncreasedBy and DecreasedBy do not
    // wrap for one- and two-byte types: 250 + 10 is 260, which a Byte of 4 does not match.
    // Four-byte types do wrap, so the largest Int32 plus 1 matches the smallest. NaN is never
    // equal to itself, so NaN to NaN counts as changed, while 0 to -0 counts as unchanged.
    const std::vector<NextCase> cases = {
        Next<int32_t>("between includes lower bound", V::Int32, R::ValueBetween, 10, 0, 10, 20, true),
        Next<int32_t>("between includes upper bound", V::Int32, R::ValueBetween, 20, 0, 10, 20, true),
        Next<int32_t>("between excludes above", V::Int32, R::ValueBetween, 21, 0, 10, 20, false),
        Next<uint8_t>("Byte between includes bounds too", V::Byte, R::ValueBetween, 10, 0, 10, 20, true),
        Next<uint8_t>("Byte between 11", V::Byte, R::ValueBetween, 11, 0, 10, 20, true),
        Next<uint8_t>("Byte increased-by does not wrap", V::Byte, R::IncreasedBy, 4, 250, 10, 0, false),
        Next<uint8_t>("Byte increased-by", V::Byte, R::IncreasedBy, 255, 245, 10, 0, true),
        Next<int8_t>("SByte increased-by does not wrap", V::SByte, R::IncreasedBy, -56, 100, 100, 0, false),
        Next<int8_t>("SByte increased-by negative", V::SByte, R::IncreasedBy, -128, -100, -28, 0, true),
        Next<int16_t>("Int16 decreased-by does not wrap", V::Int16, R::DecreasedBy, 32767, -32768, 1, 0, false),
        Next<uint16_t>("UInt16 decreased-by below 0", V::UInt16, R::DecreasedBy, 65534, 3, 5, 0, false),
        Next<uint16_t>("UInt16 decreased-by", V::UInt16, R::DecreasedBy, 0, 5, 5, 0, true),
        Next<int32_t>("Int32 increased-by wraps", V::Int32, R::IncreasedBy, i32min, i32max, 1, 0, true),
        Next<uint32_t>("UInt32 decreased-by wraps", V::UInt32, R::DecreasedBy, 0xFFFFFFFFu, 0, 1, 0, true),
        Next<int64_t>("Int64 decreased-by", V::Int64, R::DecreasedBy, -1, 4, 5, 0, true),
        Next<int32_t>("realistic 0 of 100", V::Int32, R::Realistic, 0, 100, 0, 0, true),
        Next<int32_t>("realistic 100 of 100", V::Int32, R::Realistic, 100, 100, 0, 0, true),
        Next<int32_t>("realistic 200 of 100", V::Int32, R::Realistic, 200, 100, 0, 0, true),
        Next<int32_t>("realistic 201 of 100", V::Int32, R::Realistic, 201, 100, 0, 0, false),
        Next<int32_t>("realistic -1", V::Int32, R::Realistic, -1, 100, 0, 0, false),
        Next<int32_t>("realistic with o+o wrapped", V::Int32, R::Realistic, 5, 1 << 30, 0, 0, false),
        Next<uint8_t>("Byte realistic widens o+o", V::Byte, R::Realistic, 255, 200, 0, 0, true),
        Next<int8_t>("SByte realistic above the type", V::SByte, R::Realistic, 127, 100, 0, 0, true),
        Next<int8_t>("SByte realistic of a negative", V::SByte, R::Realistic, 0, -100, 0, 0, false),
        Next<uint32_t>("UInt32 realistic wraps o+o", V::UInt32, R::Realistic, 5, 0x80000001u, 0, 0, false),
        Next<float>("Float realistic of infinity", V::Float, R::Realistic, 1.0f, fInf, 0, 0, false),
        Next<float>("Float realistic", V::Float, R::Realistic, 200.0f, 100.0f, 0, 0, true),
        Next<int32_t>("realistic-changed unchanged", V::Int32, R::RealisticChanged, 100, 100, 0, 0, false),
        Next<int32_t>("realistic-changed", V::Int32, R::RealisticChanged, 150, 100, 0, 0, true),
        Next<float>("NaN to NaN is changed", V::Float, R::Changed, fNaN, fNaN, 0, 0, true),
        Next<float>("NaN to NaN is not unchanged", V::Float, R::Unchanged, fNaN, fNaN, 0, 0, false),
        Next<float>("0 to -0 is unchanged", V::Float, R::Unchanged, -0.0f, 0.0f, 0, 0, true),
        Next<double>("Double decreased-by", V::Double, R::DecreasedBy, 0.5, 1.0, 0.5, 0, true),
        Next<double>("Double NaN fails increased", V::Double, R::Increased, dNaN, 1.0, 0, 0, false),
        Next<float>("exponent drops a changed float", V::Float, R::Changed, 1e10f, 1.0f, 0, 0, false),
        Next<int32_t>("custom keeps nothing", V::Int32, R::Custom, 1, 2, 0, 0, false),
        Next<int16_t>("increased", V::Int16, R::Increased, 2, 1, 0, 0, true),
        Next<int16_t>("decreased", V::Int16Hex, R::Decreased, -2, 1, 0, 0, true),
        Next<uint64_t>("UInt64 bigger than", V::UInt64, R::BiggerThan, ~0ull, 0, 1, 0, true),
        Next<int64_t>("Int64 smaller than", V::Int64, R::SmallerThan, -1, 0, 0, 0, true),
        Next<int32_t>("exact", V::Int32, R::ExactValue, 7, 0, 7, 0, true),
        Next<int32_t>("not equal", V::Int32, R::NotEqual, 7, 0, 7, 0, false),
        Next<int32_t>("String is not compared", V::String, R::Changed, 1, 0, 0, 0, false),
    };
    for (const NextCase& c : cases) {
        const CompareType ct = CompareTypeOf(c.type);
        // The per-value path needs no buffer, so it is checked once per case; the region walks
        // below must then give the same answer at each level.
        EXPECT_EQ(ScanComparers::NextScanValue(ct, c.option, true, c.now.data(), c.old.data(), c.first, c.second),
                  c.passes)
            << c.name << " per value";
        const size_t w = ct == CompareType::None ? 4 : ElementSize(ct);
        const size_t elements = 64 / w + 1;
        std::vector<uint8_t> now(elements * w), old(elements * w);
        for (size_t i = 0; i < elements; ++i) {
            std::memcpy(now.data() + i * w, c.now.data(), w);
            std::memcpy(old.data() + i * w, c.old.data(), w);
        }
        for (const SimdLevel level : kLevels) {
            if (!ScanComparers::IsSupported(level))
                continue;
            std::vector<uint32_t> out(elements);
            const size_t n = ScanComparers::NextScanRegion(level, ct, c.option, true, now.data(), old.data(),
                                                           now.size(), c.first, c.second, out.data());
            // Just the count is checked here; Differential compares the offsets of the region
            // walks.
            EXPECT_EQ(n, c.passes ? elements : 0) << c.name << " on " << ScanComparers::LevelName(level);
        }
    }
}

namespace {

// Values where comparisons turn: the typed values, their neighbours, the type's ends, zeros,
// NaN, infinities and a subnormal, mixed with random bits.
// a + d, wrapping for integers.
template <class T>
T Step(T a, int d)
{
    // Signed overflow is undefined, so integers are added as unsigned and cast back. For int8_t,
    // 127 + 1 becomes 128 and then -128; for a step of -1, 5 + 255 = 260 is cut back to 4.
    if constexpr (std::is_floating_point_v<T>)
        return a + static_cast<T>(d);
    else
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(a) + static_cast<std::make_unsigned_t<T>>(d));
}

template <class T>
std::vector<T> EdgeValues(T f, T s)
{
    // For floating types min is the smallest positive normal number and lowest the most negative
    // one, so both are listed; for integers they coincide.
    std::vector<T> v = {f, s, Step(f, 1), Step(f, -1), Step(s, 1), Step(s, -1), T(0), T(1),
                        std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                        std::numeric_limits<T>::lowest()};
    if constexpr (std::is_floating_point_v<T>) {
        // 1e-7 has an exponent in its text and so reaches the filter, and f + f is the limit at
        // which Realistic turns when the old value is f.
        v.insert(v.end(), {T(-0.0), std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                           -std::numeric_limits<T>::infinity(), std::numeric_limits<T>::denorm_min(), T(1e-7),
                           T(f + f)});
    } else {
        // This is the Realistic limit for an old value of f. The product is formed unsigned, so
        // the largest int32_t gives -2 without undefined behaviour.
        v.push_back(static_cast<T>(static_cast<std::make_unsigned_t<T>>(f) * 2u));
    }
    return v;
}

template <class T>
void FillRandom(std::vector<uint8_t>& buf, const std::vector<T>& pool, std::mt19937_64& rng)
{
    // Bytes at the end that do not make up a whole element are left as they were.
    for (size_t i = 0; i + sizeof(T) <= buf.size(); i += sizeof(T)) {
        const uint64_t r = rng();
        T v;
        // One element in four gets arbitrary bits, which for floats can also be a NaN or a value
        // with an extreme exponent. The others come from the pool, because random bits alone would
        // hardly ever hit a boundary.
        if (r % 4 == 0) {
            const uint64_t bits = rng();
            std::memcpy(&v, &bits, sizeof(T));
        } else {
            v = pool[r % pool.size()];
        }
        std::memcpy(buf.data() + i, &v, sizeof(T));
    }
}

template <class T>
void Differential(CompareType ct)
{
    // The seed is fixed for each type, so a failure comes back with the same data on the next run.
    std::mt19937_64 rng(1234 + static_cast<int>(ct));
    // The lengths lie around the 16- and 32-byte vector sizes and include an empty buffer. 4096 +
    // 5 ends in an incomplete element for wider types: with 4 bytes each, 1025 elements take 4100
    // bytes and one byte is left over, which must not be read as a value.
    const size_t lengths[] = {0, 1, 15, 16, 17, 31, 33, 4096 + 5, 512000};
    // The reversed pair leaves nothing between its bounds. T(-3) turns into a large number for
    // unsigned types, such as 253 for uint8_t, and the maximum pushes sums and doubling over the
    // end of the range.
    const std::pair<T, T> values[] = {{T(5), T(7)}, {T(10), T(5)}, {T(0), T(0)}, {T(-3), T(100)},
                                      {std::numeric_limits<T>::max(), T(1)}};
    for (const auto& [f, s] : values) {
        const std::vector<T> pool = EdgeValues<T>(f, s);
        for (const size_t length : lengths) {
            // The extra byte keeps the buffer non-empty for length 0. It can also complete an
            // element beyond the length: with length 15 and 8-byte elements, a walk that ran too
            // far could list offset 8, which the scalar walk does not.
            std::vector<uint8_t> now(length + 1), old(length + 1);
            FillRandom(now, pool, rng);
            FillRandom(old, pool, rng);
            // About a third of the old elements are made equal to the current ones; otherwise
            // Unchanged would seldom have anything to find among random data.
            for (size_t i = 0; i + sizeof(T) <= length; i += sizeof(T))
                if (rng() % 3 == 0)
                    std::memcpy(old.data() + i, now.data() + i, sizeof(T)); // some unchanged
            const RawValue rf = ToRaw(f), rs = ToRaw(s);
            // One entry per byte is enough even for one-byte elements that all pass.
            std::vector<uint32_t> expect(length + 1), got(length + 1);
            // The options are walked by number from 0 up to NotEqual, so an enumerator placed
            // after it would not be covered.
            for (int o = 0; o <= static_cast<int>(ScanOption::NotEqual); ++o) {
                const auto option = static_cast<ScanOption>(o);
                const size_t n = ScanComparers::FirstScan(SimdLevel::Scalar, ct, option, true, now.data(), length,
                                                          rf, rs, expect.data());
                for (const SimdLevel level : {SimdLevel::Sse42, SimdLevel::Avx2}) {
                    if (!ScanComparers::IsSupported(level))
                        continue;
                    const size_t m =
                        ScanComparers::FirstScan(level, ct, option, true, now.data(), length, rf, rs, got.data());
                    // The vectors are cut to the returned counts, because the entries behind them
                    // are left over from earlier options. Their order is compared as well.
                    ASSERT_EQ(std::vector<uint32_t>(got.begin(), got.begin() + m),
                              std::vector<uint32_t>(expect.begin(), expect.begin() + n))
                        << "first option " << o << " length " << length << " on " << ScanComparers::LevelName(level);
                }
            }
            // The same numbering rule applies here, with RealisticChanged as the last option
            // tested.
            for (int o = 0; o <= static_cast<int>(RescanOption::RealisticChanged); ++o) {
                const auto option = static_cast<RescanOption>(o);
                const size_t n = ScanComparers::NextScanRegion(SimdLevel::Scalar, ct, option, true, now.data(),
                                                               old.data(), length, rf, rs, expect.data());
                // The per-value path agrees with the scalar walk element by element.
                size_t k = 0;
                for (size_t i = 0; i + sizeof(T) <= length; i += sizeof(T)) {
                    const bool pass = ScanComparers::NextScanValue(ct, option, true, now.data() + i, old.data() + i,
                                                                   rf, rs);
                    // The listed offsets ascend, so k points at the next one still to be met. With
                    // offsets 4 and 12, elements 0 and 8 must fail, and k moves on at 4 and at 12.
                    // The test k < n keeps stale entries out.
                    const bool listed = k < n && expect[k] == i;
                    ASSERT_EQ(pass, listed) << "next option " << o << " offset " << i << " type " << static_cast<int>(ct) << " length " << length;
                    k += listed;
                }
                for (const SimdLevel level : {SimdLevel::Sse42, SimdLevel::Avx2}) {
                    if (!ScanComparers::IsSupported(level))
                        continue;
                    const size_t m = ScanComparers::NextScanRegion(level, ct, option, true, now.data(), old.data(),
                                                                   length, rf, rs, got.data());
                    ASSERT_EQ(std::vector<uint32_t>(got.begin(), got.begin() + m),
                              std::vector<uint32_t>(expect.begin(), expect.begin() + n))
                        << "next option " << o << " length " << length << " on " << ScanComparers::LevelName(level);
                }
            }
        }
    }
}

} // namespace

TEST(ScanComparers, VectorWalksMatchTheScalarWalkOnRandomBuffers)
{
    // Each C++ type has to go with its own CompareType: the test strides by sizeof(T), while the
    // walks take the element width from the CompareType.
    Differential<uint8_t>(CompareType::U8);
    Differential<int8_t>(CompareType::I8);
    Differential<int16_t>(CompareType::I16);
    Differential<uint16_t>(CompareType::U16);
    Differential<int32_t>(CompareType::I32);
    Differential<uint32_t>(CompareType::U32);
    Differential<int64_t>(CompareType::I64);
    Differential<uint64_t>(CompareType::U64);
    Differential<float>(CompareType::F32);
    Differential<double>(CompareType::F64);
}

TEST(ExponentFilter, MarksTheValuesWhoseTextHasAnExponent)
{
    // Text gets an exponent below 1e-4 and from 1e9 for floats or 1e17 for doubles. 999999936 is
    // the last float below 1e9 and 99999999999999984 the last double below 1e17, so each limit is
    // tested from both sides. As a float, 1e-4 is stored slightly below 1e-4 but is still shown
    // without an exponent, so a plain comparison with the double 1e-4 would misjudge it.
    struct {
        double value;
        bool isFloat, exponent;
    } const cases[] = {
        {0.0, true, false},       {1e7, true, false},          {16777216, true, false},
        {123456792, true, false}, {999999936, true, false},     {1e9, true, true},
        {1e-4, true, false},      {1e-5, true, true},          {0.00015, true, false},
        {-3e10, true, true},      {1e16, false, false},        {1e17, false, true},
        {99999999999999984, false, false}, {1e-4, false, false}, {9.9e-5, false, true},
        {1.7976931348623157e308, false, true}, {5e-324, false, true},
    };
    for (const auto& c : cases) {
        const bool got = c.isFloat ? ExponentFilter::HasExponent(static_cast<float>(c.value))
                                   : ExponentFilter::HasExponent(c.value);
        EXPECT_EQ(got, c.exponent) << c.value << (c.isFloat ? " as float" : " as double");
    }
    // NaN and the infinities are shown as words or symbols without an exponent, so magnitude alone
    // must not decide.
    EXPECT_FALSE(ExponentFilter::HasExponent(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(ExponentFilter::HasExponent(-std::numeric_limits<double>::infinity()));
}

TEST(ExponentFilter, AgreesWithTheShownTextOfRandomValues)
{
    // The filter decides from the magnitude; the text is what the user sees. Random bit patterns
    // plus values packed around the thresholds where the decision turns.
    std::mt19937_64 rng(99);
    std::vector<double> values;
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, 8);
        values.push_back(d);
        float f;
        // The low half of the same random bits supplies a float. Storing it as a double is exact,
        // so the cast back in the last loop returns the same value.
        const uint32_t fb = static_cast<uint32_t>(bits);
        std::memcpy(&f, &fb, 4);
        values.push_back(f);
    }
    // Besides the limits 1e-4, 1e9 and 1e17, the list holds half and twice each of them, where the
    // decision must not turn.
    for (const double edge : {1e-4, 5e-5, 2e-4, 1e9, 5e8, 2e9, 1e17, 5e16, 2e17}) {
        double v = edge;
        for (int i = 0; i < 2000; ++i) {
            values.push_back(v);
            values.push_back(-v);
            // Each step goes to the next representable double, so no value near the edge is
            // skipped.
            v = std::nextafter(v, 0.0);
        }
        // The walk starts again at the edge and now moves away from zero.
        v = edge;
        for (int i = 0; i < 2000; ++i) {
            values.push_back(v);
            v = std::nextafter(v, 1e300);
        }
        // Floats need a walk of their own: just below 1e9 they lie 64 apart, while 2000 double
        // steps there cover less than a thousandth.
        float f = static_cast<float>(edge);
        for (int i = 0; i < 2000; ++i) {
            values.push_back(f);
            f = std::nextafter(f, 0.0f);
        }
    }
    for (const double v : values) {
        // The argument type picks the overload, so each value is checked as a double against
        // FormatDouble and below as a float against FormatSingle. A capital E in the text marks
        // the exponent.
        ASSERT_EQ(ExponentFilter::HasExponent(v), FormatDouble(v).find('E') != std::string::npos) << FormatDouble(v);
        const float f = static_cast<float>(v);
        ASSERT_EQ(ExponentFilter::HasExponent(f), FormatSingle(f).find('E') != std::string::npos) << FormatSingle(f);
    }
}

TEST(BitOps, TrailingZerosByDeBruijnAndWrappingBitTest)
{
    // Zero has no set bit, and the answer is then the full width of 32.
    EXPECT_EQ(BitOps::TrailingZeroCount(0u), 32);
    EXPECT_EQ(BitOps::TrailingZeroCount(0x80000000u), 31);
    EXPECT_EQ(BitOps::TrailingZeroCount(int32_t{-2}), 1);
    for (uint32_t i = 0; i < 32; ++i) {
        // The top bit is set as well, to show that the lowest set bit decides: for i = 3 the value
        // is 0x80000008 and the answer 3. For i = 31 the top bit is itself the lowest.
        EXPECT_EQ(BitOps::TrailingZeroCount((1u << i) | (i < 31 ? 1u << 31 : 0u)), static_cast<int>(i));
        // Multiplying by 1 << i shifts the constant left by i, and its top five bits then differ
        // for each i and index the table. For i = 4 the product is 0x77CB5310, its top five bits
        // are 14, and entry 14 must be 4.
        EXPECT_EQ(BitOps::s_TrailingZeroCountDeBruijn[((1u << i) * 0x077CB531u) >> 27], i);
    }
    // The bit position wraps modulo 32: 32 tests bit 0, which is set in 1, and 33 tests bit 1,
    // which is not.
    EXPECT_TRUE(BitOps::IsBitSet(1, 32));
    EXPECT_FALSE(BitOps::IsBitSet(1, 33));
}
