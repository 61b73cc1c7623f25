// Feeds arbitrary text to every value parser and arbitrary bytes to every byte-to-text
// conversion; besides crashes and undefined behaviour it checks that what is shown reads back.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "values/DecimalNumber.h"
#include "values/EightBits.h"
#include "values/FloatFormatter.h"
#include "values/HexStrings.h"
#include "values/HexText.h"
#include "values/LiteralParsers.h"
#include "values/NumberText.h"
#include "values/SimpleTypeConverter.h"
#include "values/ValueDisplay.h"
#include "values/ValueParser.h"
#include "values/ValueSize.h"
#include "values/Wildcard.h"

namespace {

namespace STC = SimpleTypeConverter;

// Aborting is what the fuzzer records as a failure, and unlike assert it also works in builds with
// NDEBUG.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Parses the text, writes the value as decimal and parses that again, which must give the same
// value: 255 becomes "255" and then 255 once more. A text that is refused must leave the value at
// 0 and carry a message that isn't empty.
template <class Parse, class T>
void IntegerReadsBack(Parse parse, std::string_view text, T min, T max)
{
    auto r = parse(text);
    if (!r.ok()) {
        Check(r.value == 0 && !r.error->empty());
        return;
    }
    Check(r.value >= min && r.value <= max);
    auto back = parse(ToDecimalText(r.value));
    Check(back.ok() && back.value == r.value);
}

// T comes first because it can't be deduced from the arguments; it is named in the call and sets
// how many bytes are compared.
template <class T, class Parse, class Format>
void FloatReadsBack(Parse parse, Format format, std::string_view text)
{
    // NaN is left out because its bits need not survive being written as text.
    auto r = parse(text);
    if (!r.ok() || std::isnan(r.value))
        return;
    const std::string shown = format(r.value);
    auto back = parse(shown);
    // Comparing bytes tells -0.0 from 0.0, which == would treat as equal, so the sign of zero has
    // to survive as well.
    Check(back.ok() && std::memcmp(&back.value, &r.value, sizeof(T)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The view covers the raw input, which may hold zero bytes and has no terminator.
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // T is deduced from both bounds, which must therefore have the same type; UINT8_MAX alone
    // would be an int.
    IntegerReadsBack([](std::string_view s) { return STC::ParseByte(s); }, text, uint8_t{0}, uint8_t{UINT8_MAX});
    IntegerReadsBack([](std::string_view s) { return STC::ParseUInt16(s); }, text, uint16_t{0}, uint16_t{UINT16_MAX});
    IntegerReadsBack([](std::string_view s) { return STC::ParseUInt32(s); }, text, uint32_t{0}, UINT32_MAX);
    IntegerReadsBack([](std::string_view s) { return STC::ParseUInt64(s); }, text, uint64_t{0}, UINT64_MAX);
    IntegerReadsBack([](std::string_view s) { return STC::ParseSByte(s); }, text, int8_t{INT8_MIN}, int8_t{INT8_MAX});
    IntegerReadsBack([](std::string_view s) { return STC::ParseInt16(s); }, text, int16_t{INT16_MIN}, int16_t{INT16_MAX});
    IntegerReadsBack([](std::string_view s) { return STC::ParseInt32(s); }, text, INT32_MIN, INT32_MAX);
    IntegerReadsBack([](std::string_view s) { return STC::ParseInt64(s); }, text, INT64_MIN, INT64_MAX);
    // Negative results are not read back here.
    if (auto hex = STC::ParseHexInt32(text); hex.ok() && hex.value >= 0)
        Check(STC::ParseHexInt32(ToHexText(hex.value)).value == hex.value);
    // The width is in bytes: with 2, the value must stay below 1 << 16, or 65536. Width 8 is left
    // out because shifting a 64-bit number by 64 is undefined.
    for (int width : {1, 2, 4, 8}) {
        auto bits = STC::ParseHexBits(text, width);
        if (bits.ok() && width < 8)
            Check(bits.value < (uint64_t{1} << (8 * width)));
    }
    // Calls whose result is dropped are here only to show up crashes and undefined behaviour.
    STC::TryParseUnsigned(text, 10, 20);
    STC::TryParseSigned(text, -5, 5, 2);

    FloatReadsBack<double>([](std::string_view s) { return STC::ParseDouble(s); }, FormatDouble, text);
    FloatReadsBack<float>([](std::string_view s) { return STC::ParseSingle(s); }, FormatSingle, text);

    STC::ParseBoolean(text);
    STC::ParseByteArray(text);
    EightBits::Parse(text);
    if (auto d = STC::ParseDecimal(text); d.ok()) {
        auto back = STC::ParseDecimal(d.value.ToString());
        // Mantissa and scale are compared separately, so 1.0 and 1.00 count as different and
        // trailing zeros must be kept.
        Check(back.ok() && back.value.mantissa == d.value.mantissa && back.value.scale == d.value.scale);
    }
    STC::ParseChar(text);
    STC::ParseString(text, true);
    STC::ParseInt32List(text);
    STC::ParseStringList(text, false);
    STC::ParseCharList(text);
    // Both sides of the comparison are optionals, so a second parse that fails is caught as well.
    if (auto bytes = ValueConverter::HexStringToByteArray(text))
        Check(ValueConverter::HexStringToByteArray(ValueConverter::ByteArrayToHexString(*bytes)) == bytes);
    if (auto pattern = ValueConverter::HexStringToNullableByteArray(text); pattern && !pattern->empty())
        Check(ValueConverter::HexStringToNullableByteArray(pattern->ToText()) == pattern);

    // The first line end splits the input into the two arguments, so the fuzzer can vary both.
    // Input without one skips this call.
    const size_t cut = text.find('\n');
    if (cut != std::string_view::npos)
        Wildcard::IsMatch(text.substr(0, cut), text.substr(cut + 1), Wildcard::Comparison::OrdinalIgnoreCase);

    // The first byte also serves as a length from -16 to 239, so negative and overlong lengths get
    // tried: a byte of 6 gives -10. Empty input has no first byte and uses 0.
    const int64_t length = size > 0 ? static_cast<int64_t>(data[0]) - 16 : 0;
    const std::vector<uint8_t> bytes(data, data + size);
    // The loop begins below zero and includes ValueDataTypeCount itself, so the converters also
    // meet numbers that are no regular type.
    for (int t = -1; t <= ValueDataTypeCount; ++t) {
        const auto type = static_cast<ValueDataType>(t);
        STC::ParseValueDataType(type, text, length);
        // The two lowest bits of the size act as flags here and below: a size of 5 sets the first
        // and clears the second.
        StaticHelpers::DataTypeToMemorySize(type, length, (size & 1) != 0);
        // The start index runs from 0 to size inclusive, so it can lie just past the last byte: 3
        // bytes with a first byte of 7 give 7 % 4 = 3.
        if (auto v = ValueConverter::ByteToValue(bytes, type, size > 0 ? data[0] % (size + 1) : 0, length, (size & 2) != 0))
            DisplayText(*v);
        // The last argument can fall outside the data on either side: with 4 bytes, a length of 10
        // gives -6 and a length of -16 gives 20.
        if (auto v = StaticHelpers::GetValueFromByteArray(&bytes, type, length, static_cast<int64_t>(size) - length))
            DisplayText(*v);
    }
    return 0;
}
