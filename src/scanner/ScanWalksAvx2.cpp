#include <immintrin.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "scanner/BitOps.h"
#include "scanner/ScanConditions.h"
#include "scanner/ScanWalks.h"

// The vector walks built for avx2; the engine calls them only when the processor reports it.
#define SIMD_FN __attribute__((target("avx2")))
#define SIMD_BYTES 32

namespace ScanWalksAvx2 {
#include "scanner/ScanWalks.inl"
} // namespace ScanWalksAvx2
