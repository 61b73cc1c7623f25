/*
 * Decodes part of a byte buffer as UTF-8 or little-endian UTF-16 text, with one slicing rule
 * shared by both forms.
 */
#include "values/ByteForms.h"

#include "values/TextEncoding.h"

namespace ValueConverter {

namespace {

std::optional<std::span<const uint8_t>> Slice(std::span<const uint8_t> data, size_t index, int64_t length)
{
    // An index equal to the size passes and yields an empty slice; a larger one would make the
    // subtraction below wrap.
    if (index > data.size())
        return std::nullopt;
    const size_t rest = data.size() - index;
    // Zero, negative or overlong lengths take the rest: 10 bytes, index 4, length 20 gives 6.
    const size_t count = length <= 0 || static_cast<uint64_t>(length) > rest ? rest : static_cast<size_t>(length);
    return data.subspan(index, count);
}

} // namespace

std::optional<std::string> ToUtf8(std::span<const uint8_t> data, size_t index, int64_t length)
{
    auto part = Slice(data, index, length);
    if (!part)
        return std::nullopt;
    return TextEncoding::DecodeUtf8(*part);
}

std::optional<std::string> ToUnicode(std::span<const uint8_t> data, size_t index, int64_t length)
{
    auto part = Slice(data, index, length);
    if (!part)
        return std::nullopt;
    return TextEncoding::DecodeUtf16Le(*part);
}

} // namespace ValueConverter
