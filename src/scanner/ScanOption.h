#pragma once

#include <cstdint>

// First-scan comparisons.
enum class ScanOption : int32_t {
    BiggerThan = 0,
    ExactValue,
    SmallerThan,
    UnknownValue,
    ValueBetween,
    NotEqual,
};

// Next-scan comparisons: the new value against the previous one and the typed values.
enum class RescanOption : int32_t {
    BiggerThan = 0,
    Changed,
    Custom,
    Decreased,
    DecreasedBy,
    ExactValue,
    Increased,
    IncreasedBy,
    SmallerThan,
    Unchanged,
    ValueBetween,
    NotEqual,
    Realistic,
    RealisticChanged,
};

// How a region attribute (writable, executable, ...) filters the regions a scan reads.
enum class ScanRegionPreference : int32_t {
    DontCare = 0,
    Exclude,
    Include,
};
