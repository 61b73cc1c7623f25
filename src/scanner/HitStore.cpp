#include "scanner/HitStore.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "scanner/ValueBytes.h"

// valueOf(i) gives the bytes of hit i.
template <class ValueOf>
HitChunk HitChunk::Build(uint64_t base, uint32_t span, uint32_t step, uint32_t valueSize,
                         std::span<const uint32_t> offsets, ValueOf&& valueOf)
{
    HitChunk c;
    c.base_ = base;
    c.span_ = span;
    c.step_ = step;
    c.valueSize_ = valueSize;
    c.count_ = static_cast<uint32_t>(offsets.size());
    if (offsets.empty())
        return c;

    const uint8_t* first = valueOf(0);
    c.uniform_ = true;
    for (size_t i = 1; i < offsets.size() && c.uniform_; ++i)
        c.uniform_ = ValueBytes::Same(first, valueOf(i), valueSize);

    const size_t positions = span / step;
    const size_t bitmapBytes = (positions + 63) / 64 * 8;
    const size_t offsetBytes = offsets.size() * sizeof(uint32_t);
    c.bitmap_ = bitmapBytes < offsetBytes;
    const size_t valueBytes = c.uniform_ ? valueSize : offsets.size() * valueSize;
    c.valuesAt_ = c.bitmap_ ? bitmapBytes : offsetBytes;
    c.data_.assign(c.valuesAt_ + valueBytes, 0);

    if (c.bitmap_) {
        uint8_t* bits = c.data_.data();
        for (const uint32_t off : offsets) {
            const uint32_t k = off / step;
            bits[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
        }
    } else {
        std::memcpy(c.data_.data(), offsets.data(), offsetBytes);
    }
    uint8_t* values = c.data_.data() + c.valuesAt_;
    if (c.uniform_) {
        std::memcpy(values, first, valueSize);
    } else {
        for (size_t i = 0; i < offsets.size(); ++i)
            ValueBytes::Copy(values + i * valueSize, valueOf(i), valueSize);
    }
    return c;
}

HitChunk HitChunk::FromValues(uint64_t base, uint32_t span, uint32_t step, uint32_t valueSize,
                              std::span<const uint32_t> offsets, const uint8_t* values)
{
    return Build(base, span, step, valueSize, offsets,
                 [&](size_t i) { return values + i * valueSize; });
}

HitChunk HitChunk::FromUniform(uint64_t base, uint32_t span, uint32_t step, uint32_t valueSize,
                               std::span<const uint32_t> offsets, const uint8_t* value)
{
    return Build(base, span, step, valueSize, offsets, [&](size_t) { return value; });
}

HitChunk HitChunk::FromPiece(uint64_t base, uint32_t span, uint32_t step, uint32_t valueSize,
                             std::span<const uint32_t> offsets, const uint8_t* piece)
{
    return Build(base, span, step, valueSize, offsets, [&](size_t i) { return piece + offsets[i]; });
}

void HitChunk::Offsets(std::vector<uint32_t>& out) const
{
    if (!bitmap_) {
        const size_t at = out.size();
        out.resize(at + count_);
        std::memcpy(out.data() + at, data_.data(), count_ * sizeof(uint32_t));
        return;
    }
    const size_t words = valuesAt_ / 8;
    for (size_t w = 0; w < words; ++w) {
        uint64_t word;
        std::memcpy(&word, data_.data() + w * 8, 8);
        while (word) {
            const int b = std::countr_zero(word);
            out.push_back(static_cast<uint32_t>((w * 64 + b) * step_));
            word &= word - 1;
        }
    }
}

const uint8_t* HitChunk::Value(uint32_t i) const
{
    return data_.data() + valuesAt_ + (uniform_ ? 0 : static_cast<size_t>(i) * valueSize_);
}

size_t HitStore::MemoryBytes() const
{
    size_t total = sizeof(*this) + chunks_.capacity() * sizeof(HitChunk);
    for (const HitChunk& c : chunks_)
        total += c.MemoryBytes() - sizeof(HitChunk);
    return total;
}

void HitStore::SetChunks(std::vector<HitChunk> chunks)
{
    std::erase_if(chunks, [](const HitChunk& c) { return c.Count() == 0; });
    std::sort(chunks.begin(), chunks.end(), [](const HitChunk& a, const HitChunk& b) { return a.Base() < b.Base(); });
    chunks.shrink_to_fit();
    count_ = 0;
    for (const HitChunk& c : chunks)
        count_ += c.Count();
    chunks_ = std::move(chunks);
}

std::vector<HitStore::Hit> HitStore::First(uint64_t n) const
{
    std::vector<Hit> hits;
    hits.reserve(static_cast<size_t>(std::min(n, count_)));
    std::vector<uint32_t> offsets;
    for (const HitChunk& c : chunks_) {
        if (hits.size() >= n)
            break;
        offsets.clear();
        c.Offsets(offsets);
        for (uint32_t i = 0; i < offsets.size() && hits.size() < n; ++i) {
            const uint8_t* v = c.Value(i);
            hits.push_back({c.Base() + offsets[i], std::vector<uint8_t>(v, v + valueSize_)});
        }
    }
    return hits;
}
