#include "scanner/HitStore.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "scanner/ValueBytes.h"

namespace {

// The end of the run of consecutive positions that starts at offsets[i]. Offsets are ascending
// multiples of step, so offsets[k] - offsets[i] == (k - i) * step holds exactly up to the run's
// end: doubling then halving finds it in a few probes, a chunk where every position is a hit
// being one run.
size_t RunEnd(std::span<const uint32_t> offsets, size_t i, uint32_t step)
{
    const auto consecutive = [&](size_t k) {
        return static_cast<uint64_t>(offsets[k] - offsets[i]) == static_cast<uint64_t>(k - i) * step;
    };
    size_t lo = i, probe = 1;
    while (lo + probe < offsets.size() && consecutive(lo + probe)) {
        lo += probe;
        probe *= 2;
    }
    size_t hi = std::min(lo + probe, offsets.size());
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        (consecutive(mid) ? lo : hi) = mid;
    }
    return lo + 1;
}

// Sets bits [from, to) of a little-end-first bitmap of bytes.
void SetBits(uint8_t* bits, size_t from, size_t to)
{
    while (from < to && from % 8 != 0) {
        bits[from / 8] |= static_cast<uint8_t>(1u << (from % 8));
        ++from;
    }
    const size_t whole = (to - from) / 8;
    std::memset(bits + from / 8, 0xFF, whole);
    for (from += whole * 8; from < to; ++from)
        bits[from / 8] |= static_cast<uint8_t>(1u << (from % 8));
}

// Whether count values of size bytes packed from at all equal first: the bytes repeat with the
// period of one value exactly when every value equals its neighbour.
bool AllSame(const uint8_t* first, const uint8_t* at, size_t count, uint32_t size)
{
    return ValueBytes::Same(first, at, size) &&
           std::memcmp(at, at + size, (count - 1) * static_cast<size_t>(size)) == 0;
}

} // namespace

// Either values (count × valueSize bytes, packed; one value when uniform is known) or piece
// (the bytes at base) is given.
HitChunk HitChunk::Build(uint64_t base, uint32_t span, uint32_t step, uint32_t valueSize,
                         std::span<const uint32_t> offsets, const uint8_t* values, const uint8_t* piece,
                         bool uniform)
{
    HitChunk c;
    c.base_ = base;
    c.span_ = span;
    c.step_ = step;
    c.valueSize_ = valueSize;
    c.count_ = static_cast<uint32_t>(offsets.size());
    if (offsets.empty())
        return c;

    const size_t n = offsets.size();
    const uint8_t* first = values ? values : piece + offsets[0];
    // Runs of consecutive positions are handled whole; in a piece their values lie back to back
    // only when positions do not overlap (step == valueSize).
    const bool packedRuns = !values && step == valueSize;
    if (uniform) {
        c.uniform_ = true;
    } else if (values) {
        c.uniform_ = AllSame(first, first, n, valueSize);
    } else {
        c.uniform_ = true;
        for (size_t i = 0; i < n && c.uniform_;) {
            const size_t j = packedRuns ? RunEnd(offsets, i, step) : i + 1;
            c.uniform_ = AllSame(first, piece + offsets[i], j - i, valueSize);
            i = j;
        }
    }

    const size_t positions = span / step;
    const size_t bitmapBytes = (positions + 63) / 64 * 8;
    const size_t offsetBytes = n * sizeof(uint32_t);
    c.bitmap_ = bitmapBytes < offsetBytes;
    const size_t valueBytes = c.uniform_ ? valueSize : n * valueSize;
    c.valuesAt_ = c.bitmap_ ? bitmapBytes : offsetBytes;
    c.data_.assign(c.valuesAt_ + valueBytes, 0);

    if (c.bitmap_) {
        for (size_t i = 0; i < n;) {
            const size_t j = RunEnd(offsets, i, step);
            const size_t k = offsets[i] / step;
            SetBits(c.data_.data(), k, k + (j - i));
            i = j;
        }
    } else {
        std::memcpy(c.data_.data(), offsets.data(), offsetBytes);
    }
    uint8_t* out = c.data_.data() + c.valuesAt_;
    if (c.uniform_ || values) {
        std::memcpy(out, first, valueBytes);
    } else if (packedRuns) {
        for (size_t i = 0; i < n;) {
            const size_t j = RunEnd(offsets, i, step);
            std::memcpy(out + i * valueSize, piece + offsets[i], (j - i) * valueSize);
            i = j;
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            ValueBytes::Copy(out + i * valueSize, piece + offsets[i], valueSize);
    }
    return c;
}

HitChunk HitChunk::FromValues(uint64_t base, uint32_t span, uint32_t step, uint32_t valueSize,
                              std::span<const uint32_t> offsets, const uint8_t* values)
{
    return Build(base, span, step, valueSize, offsets, values, nullptr, false);
}

HitChunk HitChunk::FromUniform(uint64_t base, uint32_t span, uint32_t step, uint32_t valueSize,
                               std::span<const uint32_t> offsets, const uint8_t* value)
{
    return Build(base, span, step, valueSize, offsets, value, nullptr, true);
}

HitChunk HitChunk::FromPiece(uint64_t base, uint32_t span, uint32_t step, uint32_t valueSize,
                             std::span<const uint32_t> offsets, const uint8_t* piece)
{
    return Build(base, span, step, valueSize, offsets, nullptr, piece, false);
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
