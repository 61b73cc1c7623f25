#include <immintrin.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "scanner/BitOps.h"
#include "scanner/ScanConditions.h"
#include "scanner/ScanWalks.h"

// The vector walks built for sse4.2; the engine calls them only when the processor reports it.
#define SIMD_FN __attribute__((target("sse4.2")))
#define SIMD_BYTES 16

namespace ScanWalksSse42 {
#include "scanner/ScanWalks.inl"
} // namespace ScanWalksSse42
