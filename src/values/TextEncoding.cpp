/*
 * Converts between raw bytes and UTF-8 text by way of single code points. Decode reads one and
 * moves the position on, AppendUtf8 writes one, and both put U+FFFD in place of anything that is
 * not a valid code point. No state is kept between calls, so a character split over two buffers is
 * not joined.
 */
#include "values/TextEncoding.h"

namespace TextEncoding {

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsContinuation(uint8_t b)
{
    return (b & 0xC0) == 0x80;
}

// Decodes one code point of UTF-8 bytes at `pos`, consuming the maximal ill-formed subpart on error.
template <class Bytes>
char32_t Decode(const Bytes& bytes, size_t size, size_t& pos)
{
    // The caller must make sure that pos < size. Every call consumes at least one byte, which is
    // what ends the callers' loops.
    const uint8_t lead = static_cast<uint8_t>(bytes[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int more = 0;
    char32_t cp = 0;
    // These bounds apply to the second byte only. The narrower ones shut out overlong forms (after
    // E0 and F0), surrogates (after ED) and values above U+10FFFF (after F4).
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        // Stray continuation bytes, C0, C1 and F5 to FF cannot start a sequence, so each is
        // replaced on its own.
        ++pos;
        return Replacement;
    }
    ++pos;
    for (int i = 0; i < more; ++i) {
        if (pos >= size)
            return Replacement;
        const uint8_t b = static_cast<uint8_t>(bytes[pos]);
        // The offending byte is not consumed, so the next call starts with it: E2 82 41 gives
        // U+FFFD and then "A".
        if (i == 0 ? (b < low || b > high) : !IsContinuation(b))
            return Replacement;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
    }
    return cp;
}

} // namespace

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = Replacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t NextCodePoint(std::string_view utf8, size_t& pos)
{
    return Decode(utf8, utf8.size(), pos);
}

std::string DecodeUtf8(std::span<const uint8_t> bytes)
{
    std::string out;
    out.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size())
        AppendUtf8(out, Decode(bytes, bytes.size(), pos));
    return out;
}

std::string DecodeUtf16Le(std::span<const uint8_t> bytes)
{
    std::string out;
    out.reserve(bytes.size());
    const size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        const char32_t unit = bytes[2 * i] | (bytes[2 * i + 1] << 8);
        // Testing i + 1 < units keeps the look-ahead inside the buffer when a high surrogate is
        // the last unit.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char32_t next = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                // Steps over the low surrogate, which would otherwise be decoded again as a lone
                // one.
                ++i;
                continue;
            }
        }
        AppendUtf8(out, unit); // a lone surrogate becomes U+FFFD there
    }
    if (bytes.size() % 2 != 0)
        AppendUtf8(out, Replacement);
    return out;
}

std::string DecodeAscii(std::span<const uint8_t> bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (uint8_t b : bytes)
        out += b < 0x80 ? static_cast<char>(b) : '?';
    return out;
}

std::vector<uint8_t> EncodeAscii(std::string_view utf8)
{
    std::vector<uint8_t> out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, pos);
        // One "?" stands for a whole code point, however many UTF-8 bytes it took; ill-formed
        // input arrives as U+FFFD and ends up here as well.
        out.push_back(cp < 0x80 ? static_cast<uint8_t>(cp) : static_cast<uint8_t>('?'));
    }
    return out;
}

std::vector<uint8_t> EncodeUtf16Le(std::string_view utf8)
{
    std::vector<uint8_t> out;
    // An upper bound, reached by ASCII text: no UTF-8 sequence yields more than two bytes per
    // input byte.
    out.reserve(utf8.size() * 2);
    auto unit = [&out](char32_t u) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    };
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, pos);
        if (cp >= 0x10000) {
            // The reverse of the pair decoding: U+1F600 less 0x10000 is 0xF600, whose upper bits
            // 0x3D give D83D and whose low ten bits 0x200 give DE00.
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

} // namespace TextEncoding
