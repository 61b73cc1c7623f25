/*
 * Builds short display texts, random strings and shortened texts. The helpers that check or cut by
 * position decode the UTF-8 into code points, count and slice there, and encode the chosen range
 * again, so lengths count characters and a multi-byte character is not split. The random helpers
 * share one generator behind a mutex; the other functions keep no state.
 */
#include "values/StringUtils.h"

#include <mutex>
#include <random>
#include <vector>

#include "values/HexStrings.h"
#include "values/HexText.h"
#include "values/TextEncoding.h"

namespace StringUtils {

namespace {

// The generator is seeded once, on the first call. `alphabet` must not be empty, as size() - 1
// would wrap around; a length of 0 or less gives "".
std::string RandomFrom(std::string_view alphabet, int length)
{
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string out;
    // Each draw changes the shared generator, so the lock is held for the whole loop.
    std::lock_guard lock(mutex);
    for (int i = 0; i < length; ++i)
        out += alphabet[pick(generator)];
    return out;
}

std::vector<char32_t> CodePoints(std::string_view s)
{
    std::vector<char32_t> out;
    size_t pos = 0;
    while (pos < s.size())
        out.push_back(TextEncoding::NextCodePoint(s, pos));
    return out;
}

std::string FromCodePoints(const std::vector<char32_t>& cps, size_t begin, size_t end)
{
    std::string out;
    for (size_t i = begin; i < end; ++i)
        TextEncoding::AppendUtf8(out, cps[i]);
    return out;
}

} // namespace

std::string ToPointer(int32_t value, bool includePrefix)
{
    return std::string("P-> ") + (includePrefix ? "0x" : "") + ToHexText(value);
}

std::string ToPointer(int64_t value, std::string_view formatSpecifier, bool includePrefix)
{
    std::string digits;
    if (formatSpecifier == "X") {
        digits = ToHexText(value);
    } else if (formatSpecifier == "x") {
        digits = ToHexText(value);
        // Only A-F are shifted to lower case; the digits 0-9 pass through unchanged.
        for (char& c : digits)
            c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    } else {
        digits = ToDecimalText(value);
    }
    return std::string("P-> ") + (includePrefix ? "0x" : "") + digits;
}

std::string ByteArrayToHexString(std::span<const uint8_t> bytes)
{
    return ValueConverter::ByteArrayToHexString(bytes, false);
}

std::string ByteArrayToNopHexString(std::span<const uint8_t> bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i)
        out += i > 0 ? " 90" : "90";
    return out;
}

std::string RandomString(int length)
{
    return RandomFrom("abcdefghijklmnopqrstuvwxyz", length);
}

std::string RandomNumber(int length)
{
    return RandomFrom("123456789", length);
}

bool ValidReferenceString(std::string_view data)
{
    auto cps = CodePoints(data);
    if (cps.size() < 3)
        return false;
    int letters = 0;
    for (char32_t c : cps) {
        if (c >= 0x80)
            return false;
        // Digits and punctuation are allowed but not counted: "ab1c" passes with three letters,
        // "ab12" does not.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            ++letters;
    }
    return letters >= 3;
}

std::string TruncateWithElipsis(std::string_view s, int length)
{
    auto cps = CodePoints(s);
    if (length < 0)
        length = 0;
    if (cps.size() <= static_cast<size_t>(length))
        return std::string(s);
    // The dots come on top of `length`: "abcdef" cut to 4 gives "abcd...", seven characters.
    return FromCodePoints(cps, 0, static_cast<size_t>(length)) + "...";
}

std::string TruncateWithElipsisReverse(std::string_view s, int length)
{
    auto cps = CodePoints(s);
    if (length < 0)
        length = 0;
    if (cps.size() <= static_cast<size_t>(length))
        return std::string(s);
    return "..." + FromCodePoints(cps, cps.size() - static_cast<size_t>(length), cps.size());
}

std::string SliceUntil(std::string_view s, int startPos, int endPos)
{
    auto cps = CodePoints(s);
    const size_t size = cps.size();
    size_t begin = startPos < 0 ? 0 : static_cast<size_t>(startPos);
    size_t end = endPos < 0 ? 0 : static_cast<size_t>(endPos);
    if (begin > size)
        begin = size;
    if (end > size)
        end = size;
    // Positions outside the text or in reverse order shorten the result instead of failing:
    // "hello" with 3 and 9 gives "lo", with 4 and 2 gives "".
    if (end < begin)
        end = begin;
    return FromCodePoints(cps, begin, end);
}

std::string WithoutChar(std::string_view s, char c)
{
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        // Comparing bytes is exact for an ASCII `c`, because no byte of a multi-byte UTF-8
        // character is below 0x80.
        if (ch != c)
            out += ch;
    }
    return out;
}

} // namespace StringUtils
