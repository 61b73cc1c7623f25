#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A byte pattern ready to be searched: fixed bytes and wildcards, outer wildcards trimmed, so the
// first and last bytes are fixed and serve as the prefilter of every candidate position.
class AobComparer
{
public:
    // The candidate search; every path reports exactly the same matches.
    enum class Path { Scalar, Sse2, Avx2 };

    // value and mask have equal length; a mask byte 0 is a wildcard, anything else fixed.
    // Throws std::invalid_argument for an empty pattern or one of wildcards only.
    AobComparer(std::span<const uint8_t> value, std::span<const uint8_t> mask);
    // Optional bytes: an absent element is a wildcard.
    static AobComparer FromOptional(std::span<const std::optional<uint8_t>> pattern);
    // Every byte fixed (the encoded text of a string scan).
    static AobComparer FromBytes(std::span<const uint8_t> bytes);

    // The fastest path this processor runs.
    static Path BestPath();
    static bool PathAvailable(Path path);

    size_t Length() const { return value_.size(); }
    // Wildcards dropped from the front: a match is reported at its first fixed byte.
    size_t LeadingWildcards() const { return leading_; }
    const std::vector<uint8_t>& Value() const { return value_; }
    const std::vector<uint8_t>& Mask() const { return mask_; }

    // Appends to hits the address of every match that starts in [firstStart, lastStart] and lies
    // wholly inside data, which holds the bytes read at dataAddress. Ascending, overlaps included.
    void Find(std::span<const uint8_t> data, uint64_t dataAddress, uint64_t firstStart,
              uint64_t lastStart, std::vector<uint64_t>& hits) const
    {
        Find(data, dataAddress, firstStart, lastStart, hits, path_);
    }
    void Find(std::span<const uint8_t> data, uint64_t dataAddress, uint64_t firstStart,
              uint64_t lastStart, std::vector<uint64_t>& hits, Path path) const;

    // True when the whole pattern matches the n bytes at p (n = Length()).
    bool MatchesAt(const uint8_t* p) const;

private:
    AobComparer() = default;
    void Init(std::span<const uint8_t> value, std::span<const uint8_t> mask);
    bool MiddleMatches(const uint8_t* p) const;

    std::vector<uint8_t> value_;  // wildcard positions hold 0
    std::vector<uint8_t> mask_;   // 0xFF fixed, 0x00 wildcard
    size_t leading_ = 0;
    bool allFixed_ = true;
    Path path_ = Path::Scalar;
};
