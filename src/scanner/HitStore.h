#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "values/ValueDataType.h"

// The hits of one piece of memory (at most one chunk), kept compactly: positions either as
// offsets or as a bitmap over the piece (whichever is smaller), and the hits' value bytes, stored
// once when all hits hold the same bytes (an exact integer scan) and per hit otherwise.
class HitChunk
{
public:
    // offsets ascending, multiples of step, below span; values holds count × valueSize bytes.
    static HitChunk FromValues(uint64_t base, uint32_t span, uint32_t step, uint32_t valueSize,
                               std::span<const uint32_t> offsets, const uint8_t* values);
    // Every hit holds the same valueSize bytes at value.
    static HitChunk FromUniform(uint64_t base, uint32_t span, uint32_t step, uint32_t valueSize,
                                std::span<const uint32_t> offsets, const uint8_t* value);
    // The values are read from piece, the bytes at base (offset + valueSize <= piece length).
    static HitChunk FromPiece(uint64_t base, uint32_t span, uint32_t step, uint32_t valueSize,
                              std::span<const uint32_t> offsets, const uint8_t* piece);

    uint64_t Base() const { return base_; }
    uint32_t Span() const { return span_; }
    uint32_t Count() const { return count_; }
    bool IsBitmap() const { return bitmap_; }
    bool IsUniform() const { return uniform_; }
    size_t MemoryBytes() const { return sizeof(*this) + data_.capacity(); }

    // The hit offsets, ascending, appended to out.
    void Offsets(std::vector<uint32_t>& out) const;
    // Value bytes of hit i (0-based, in address order).
    const uint8_t* Value(uint32_t i) const;
    // The value bytes of all hits in order (one value when uniform).
    const uint8_t* Values() const { return data_.data() + valuesAt_; }

private:
    static HitChunk Build(uint64_t base, uint32_t span, uint32_t step, uint32_t valueSize,
                          std::span<const uint32_t> offsets, const uint8_t* values, const uint8_t* piece,
                          bool uniform);

    uint64_t base_ = 0;
    uint32_t span_ = 0;
    uint32_t count_ = 0;
    uint32_t step_ = 1;
    uint32_t valueSize_ = 0;
    bool bitmap_ = false;
    bool uniform_ = false;
    size_t valuesAt_ = 0;
    std::vector<uint8_t> data_; // positions, then values
};

// Every hit of one scan, in address order. Built once (by a scan's jobs), then read only.
class HitStore
{
public:
    HitStore() = default;
    // step: distance between possible hit positions (the element size; 1 for patterns).
    HitStore(ValueDataType type, uint32_t valueSize, uint32_t step)
        : type_(type), valueSize_(valueSize), step_(step) {}

    ValueDataType Type() const { return type_; }
    uint32_t ValueSize() const { return valueSize_; }
    uint32_t Step() const { return step_; }
    uint64_t Count() const { return count_; }
    size_t ChunkCount() const { return chunks_.size(); }
    const HitChunk& Chunk(size_t i) const { return chunks_[i]; }
    size_t MemoryBytes() const;

    // Takes the jobs' chunks (any order, empty ones dropped) and orders them by address.
    void SetChunks(std::vector<HitChunk> chunks);

    struct Hit {
        uint64_t Address = 0;
        std::vector<uint8_t> Value;
    };
    // The first n hits in address order.
    std::vector<Hit> First(uint64_t n) const;

private:
    ValueDataType type_ = ValueDataType::Int32;
    uint32_t valueSize_ = 4;
    uint32_t step_ = 4;
    uint64_t count_ = 0;
    std::vector<HitChunk> chunks_;
};
