/*
 * Trims a text at both ends against one of two blank sets: whole decoded code points for the
 * Unicode set, single bytes for the number set. The trimmed views point into the caller's buffer
 * and copy nothing, so they live only as long as it does.
 */
#include "values/WhiteSpace.h"

#include "values/TextEncoding.h"

bool IsUnicodeWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

bool IsNumberWhite(char c)
{
    return (c >= 0x09 && c <= 0x0D) || c == ' ';
}

std::string_view TrimUnicode(std::string_view text)
{
    size_t begin = 0;
    while (begin < text.size()) {
        size_t next = begin;
        if (!IsUnicodeWhiteSpace(TextEncoding::NextCodePoint(text, next)))
            break;
        begin = next;
    }
    size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last code point (at most 4 bytes).
        size_t start = end - 1;
        // Bytes of the form 10xxxxxx continue a code point. For U+3000 (E3 80 80) this walks from
        // the last 80 back to E3.
        while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        size_t next = start;
        const char32_t c = TextEncoding::NextCodePoint(text, next);
        // The decoded code point must end exactly at `end`; otherwise the bytes stepped over are
        // not one whole character and trimming stops.
        if (next != end || !IsUnicodeWhiteSpace(c))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string_view TrimNumberWhite(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsNumberWhite(text[begin]))
        ++begin;
    while (end > begin && IsNumberWhite(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}
