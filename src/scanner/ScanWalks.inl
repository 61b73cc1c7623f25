// The body of a vector walk. Included inside the namespace of one instruction set, with
// SIMD_FN (that set's target attribute) and SIMD_BYTES (16 or 32) defined by the includer.
// Lanes use the compiler's vector types; the conditions mirror ScanConditions lane by lane.

template <class T>
struct VecOf {
    typedef T type __attribute__((vector_size(SIMD_BYTES)));
};
template <class T>
using Vec = typename VecOf<T>::type;
template <class T>
using Mask = decltype(Vec<T>{} == Vec<T>{});

template <class T>
SIMD_FN inline Vec<T> Broadcast(T x)
{
    Vec<T> v;
    for (size_t k = 0; k < SIMD_BYTES / sizeof(T); ++k)
        v[k] = x;
    return v;
}

template <class T>
SIMD_FN inline Vec<T> Load(const uint8_t* p)
{
    Vec<T> v;
    std::memcpy(&v, p, SIMD_BYTES);
    return v;
}

// One bit per byte of the block, set where the lane holding that byte passed.
template <class M>
SIMD_FN inline uint32_t ByteMask(M m)
{
#if SIMD_BYTES == 16
    return static_cast<uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(m)));
#else
    return static_cast<uint32_t>(_mm256_movemask_epi8(reinterpret_cast<__m256i>(m)));
#endif
}

// The bit of each lane's lowest byte.
constexpr uint32_t LaneLowBits(size_t width)
{
    uint32_t bits = 0;
    for (size_t i = 0; i < SIMD_BYTES; i += width)
        bits |= 1u << i;
    return bits;
}

template <class T, ScanOption O>
SIMD_FN inline Mask<T> FirstMask(Vec<T> v, Vec<T> f, Vec<T> s)
{
    if constexpr (O == ScanOption::BiggerThan)
        return v > f;
    else if constexpr (O == ScanOption::ExactValue)
        return v == f;
    else if constexpr (O == ScanOption::SmallerThan)
        return v < f;
    else if constexpr (O == ScanOption::ValueBetween)
        return (f < v) & (v < s);
    else
        return v != f;
}

// o + s == n with the operands widened (8 and 16 bits) or wrapping (32 and 64 bits).
template <class T>
SIMD_FN inline Mask<T> SumIs(Vec<T> n, Vec<T> o, Vec<T> s)
{
    using U = std::make_unsigned_t<T>;
    const Vec<U> su = (Vec<U>)o + (Vec<U>)s;
    const Vec<T> st = (Vec<T>)su;
    Mask<T> m = st == n;
    if constexpr (sizeof(T) < 4) {
        if constexpr (std::is_signed_v<T>)
            m &= ~(((o ^ st) & (s ^ st)) < Broadcast<T>(0));
        else
            m &= ~(Mask<T>)(su < (Vec<U>)o);
    }
    return m;
}

template <class T>
SIMD_FN inline Mask<T> DifferenceIs(Vec<T> n, Vec<T> o, Vec<T> s)
{
    using U = std::make_unsigned_t<T>;
    const Vec<U> du = (Vec<U>)o - (Vec<U>)s;
    const Vec<T> dt = (Vec<T>)du;
    Mask<T> m = dt == n;
    if constexpr (sizeof(T) < 4) {
        if constexpr (std::is_signed_v<T>)
            m &= ~(((o ^ s) & (o ^ dt)) < Broadcast<T>(0));
        else
            m &= ~(Mask<T>)((Vec<U>)o < (Vec<U>)s);
    }
    return m;
}

// n >= 0 and n <= o + o, with o + o widened (8 and 16 bits) or wrapping (32 and 64 bits).
template <class T>
SIMD_FN inline Mask<T> RealisticMask(Vec<T> n, Vec<T> o)
{
    if constexpr (std::is_floating_point_v<T>) {
        return (n >= o - o) & (n <= o + o);
    } else {
        using U = std::make_unsigned_t<T>;
        const Vec<U> du = (Vec<U>)o + (Vec<U>)o;
        const Vec<T> dt = (Vec<T>)du;
        if constexpr (std::is_unsigned_v<T>) {
            if constexpr (sizeof(T) < 4)
                return (Mask<T>)(du < (Vec<U>)o) | (n <= dt);
            else
                return n <= dt;
        } else {
            const Vec<T> zero = Broadcast<T>(0);
            if constexpr (sizeof(T) < 4) {
                const Mask<T> overflow = (o ^ dt) < zero;
                return (n >= zero) & ((overflow & (o > zero)) | (~overflow & (n <= dt)));
            } else {
                return (n >= zero) & (n <= dt);
            }
        }
    }
}

template <class T, RescanOption O>
SIMD_FN inline Mask<T> NextMask(Vec<T> n, Vec<T> o, Vec<T> s, Vec<T> b)
{
    if constexpr (O == RescanOption::BiggerThan)
        return n > s;
    else if constexpr (O == RescanOption::Changed)
        return n != o;
    else if constexpr (O == RescanOption::Decreased)
        return n < o;
    else if constexpr (O == RescanOption::DecreasedBy) {
        if constexpr (std::is_floating_point_v<T>)
            return (o - s) == n;
        else
            return DifferenceIs<T>(n, o, s);
    } else if constexpr (O == RescanOption::ExactValue)
        return n == s;
    else if constexpr (O == RescanOption::Increased)
        return n > o;
    else if constexpr (O == RescanOption::IncreasedBy) {
        if constexpr (std::is_floating_point_v<T>)
            return (o + s) == n;
        else
            return SumIs<T>(n, o, s);
    } else if constexpr (O == RescanOption::SmallerThan)
        return n < s;
    else if constexpr (O == RescanOption::Unchanged)
        return n == o;
    else if constexpr (O == RescanOption::ValueBetween)
        return (n >= s) & (n <= b);
    else if constexpr (O == RescanOption::NotEqual)
        return n != s;
    else if constexpr (O == RescanOption::Realistic)
        return RealisticMask<T>(n, o);
    else if constexpr (O == RescanOption::RealisticChanged)
        return (n != o) & RealisticMask<T>(n, o);
    else
        return Mask<T>{}; // Custom: never passes
}

template <class T>
SIMD_FN inline size_t EmitLanes(uint32_t bits, size_t at, uint32_t* out, size_t count)
{
    constexpr uint32_t all = LaneLowBits(sizeof(T));
    bits &= all;
    if (bits == all) { // every lane passed (a common value): no bit walk
        for (size_t k = 0; k < SIMD_BYTES / sizeof(T); ++k)
            out[count + k] = static_cast<uint32_t>(at + k * sizeof(T));
        return count + SIMD_BYTES / sizeof(T);
    }
    while (bits) {
        out[count++] = static_cast<uint32_t>(at + BitOps::TrailingZeroCount(bits));
        bits &= bits - 1;
    }
    return count;
}

template <class T, ScanOption O>
SIMD_FN size_t FirstWalk(const uint8_t* data, size_t length, T f, T s, uint32_t* out)
{
    const Vec<T> vf = Broadcast(f), vs = Broadcast(s);
    size_t count = 0, i = 0;
    for (; i + SIMD_BYTES <= length; i += SIMD_BYTES) {
        const uint32_t bits = ByteMask(FirstMask<T, O>(Load<T>(data + i), vf, vs));
        if (bits)
            count = EmitLanes<T>(bits, i, out, count);
    }
    for (; i + sizeof(T) <= length; i += sizeof(T)) {
        T v;
        std::memcpy(&v, data + i, sizeof(T));
        if (ScanConditions::FirstPass<T>(O, v, f, s))
            out[count++] = static_cast<uint32_t>(i);
    }
    return count;
}

template <class T, RescanOption O>
SIMD_FN size_t NextWalk(const uint8_t* now, const uint8_t* old, size_t length, T s, T b, uint32_t* out)
{
    const Vec<T> vs = Broadcast(s), vb = Broadcast(b);
    size_t count = 0, i = 0;
    for (; i + SIMD_BYTES <= length; i += SIMD_BYTES) {
        const uint32_t bits = ByteMask(NextMask<T, O>(Load<T>(now + i), Load<T>(old + i), vs, vb));
        if (bits)
            count = EmitLanes<T>(bits, i, out, count);
    }
    for (; i + sizeof(T) <= length; i += sizeof(T)) {
        T n, o;
        std::memcpy(&n, now + i, sizeof(T));
        std::memcpy(&o, old + i, sizeof(T));
        if (ScanConditions::NextPass<T>(O, n, o, s, b))
            out[count++] = static_cast<uint32_t>(i);
    }
    return count;
}

template <class T>
SIMD_FN size_t FirstFor(ScanOption option, const uint8_t* data, size_t length, T f, T s, uint32_t* out)
{
    switch (option) {
    case ScanOption::BiggerThan: return FirstWalk<T, ScanOption::BiggerThan>(data, length, f, s, out);
    case ScanOption::ExactValue: return FirstWalk<T, ScanOption::ExactValue>(data, length, f, s, out);
    case ScanOption::SmallerThan: return FirstWalk<T, ScanOption::SmallerThan>(data, length, f, s, out);
    case ScanOption::ValueBetween: return FirstWalk<T, ScanOption::ValueBetween>(data, length, f, s, out);
    case ScanOption::NotEqual: return FirstWalk<T, ScanOption::NotEqual>(data, length, f, s, out);
    default: return 0;
    }
}

template <class T>
SIMD_FN size_t NextFor(RescanOption option, const uint8_t* now, const uint8_t* old, size_t length, T s, T b,
                       uint32_t* out)
{
    switch (option) {
#define TARVOK_NEXT_CASE(opt) \
    case RescanOption::opt: return NextWalk<T, RescanOption::opt>(now, old, length, s, b, out);
        TARVOK_NEXT_CASE(BiggerThan)
        TARVOK_NEXT_CASE(Changed)
        TARVOK_NEXT_CASE(Decreased)
        TARVOK_NEXT_CASE(DecreasedBy)
        TARVOK_NEXT_CASE(ExactValue)
        TARVOK_NEXT_CASE(Increased)
        TARVOK_NEXT_CASE(IncreasedBy)
        TARVOK_NEXT_CASE(SmallerThan)
        TARVOK_NEXT_CASE(Unchanged)
        TARVOK_NEXT_CASE(ValueBetween)
        TARVOK_NEXT_CASE(NotEqual)
        TARVOK_NEXT_CASE(Realistic)
        TARVOK_NEXT_CASE(RealisticChanged)
#undef TARVOK_NEXT_CASE
    case RescanOption::Custom: return 0;
    }
    return 0;
}

size_t First(CompareType type, ScanOption option, const uint8_t* data, size_t length, const RawValue& first,
             const RawValue& second, uint32_t* out)
{
    return WithNumberType(type, size_t{0}, [&](auto tag) {
        using T = decltype(tag);
        return FirstFor<T>(option, data, length, RawAs<T>(first), RawAs<T>(second), out);
    });
}

size_t Next(CompareType type, RescanOption option, const uint8_t* now, const uint8_t* old, size_t length,
            const RawValue& first, const RawValue& second, uint32_t* out)
{
    return WithNumberType(type, size_t{0}, [&](auto tag) {
        using T = decltype(tag);
        return NextFor<T>(option, now, old, length, RawAs<T>(first), RawAs<T>(second), out);
    });
}
