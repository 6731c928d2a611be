// Values of the transfer modes' arithmetic, one pixel at a time (float) or
// eight at a time (F8, a vector of eight floats), with the helpers both
// share: a blend written once over V gives the same IEEE operations, in the
// same order, for a single pixel and for each lane of a block. Blocks move
// between pixels and channel vectors through Block<Pixel>.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "ae_effect.h"
#include "framework/pixels/isa.h"

#if OMBRIX_VECTOR_FORMS
#include <immintrin.h>
#endif

// Every helper here is inlined into the row that uses it, so no vector
// crosses a call and the note on how one would be passed does not apply.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace hostemu::detail::lanes {

#if defined(__GNUC__)
#define OMBRIX_LANE [[gnu::always_inline]] inline
#else
#define OMBRIX_LANE inline
#endif

using F8 = float __attribute__((vector_size(32)));
using I8 = int32_t __attribute__((vector_size(32)));
using U8 = uint32_t __attribute__((vector_size(32)));
// Sixteen lanes, for the rows compiled for 512-bit vectors.
using F16 = float __attribute__((vector_size(64)));
using I16 = int32_t __attribute__((vector_size(64)));
using U16 = uint32_t __attribute__((vector_size(64)));

// The number of lanes of a vector, or 1 for a single value.
template <class V>
constexpr int kLanes = std::is_arithmetic_v<V> ? 1 : int(sizeof(V) / 4);

template <class V>
OMBRIX_LANE V Splat(float x)
{
    if constexpr (std::is_same_v<V, float>)
        return x;
    else {
        V v;
        for (int k = 0; k < kLanes<V>; ++k) v[k] = x;
        return v;
    }
}

// c ? a : b, lane by lane for vectors.
template <class C, class V>
OMBRIX_LANE V Pick(C c, V a, V b)
{
    return c ? a : b;
}

// The 8-bit rows are built again for 512-bit vectors (sixteen lanes) in
// the AVX-512 form of the rows, where the build makes the vector forms.
#if OMBRIX_VECTOR_FORMS
#define OMBRIX_WIDE_ROWS 1

// The sixteen-lane min and max, defined with the AVX-512 form of the rows
// (transfer_modes.cpp), the one code that calls them: the processor's min
// and max, which return their second operand unless the first is smaller
// (larger), that is std::min (std::max) with the operands swapped, NaNs and
// zeros included. GCC 12 would merge a sixteen-lane min written as a
// condition into a following condition and then take the merged one lane
// by lane; the instruction it cannot merge. The wide rows flatten them in.
// Where a build does not inline (no optimisation), a caller compiled for
// other vectors passes a 512-bit vector differently, so the vectors go by
// reference.
void MinOf16(const F16& a, const F16& b, F16& out);
void MaxOf16(const F16& a, const F16& b, F16& out);
#endif

// std::min and std::max as the standard defines them, NaNs included.
template <class V>
OMBRIX_LANE V Min(V a, V b)
{
#if OMBRIX_WIDE_ROWS
    if constexpr (std::is_same_v<V, F16>) {
        V out;
        MinOf16(a, b, out);
        return out;
    }
#endif
    return Pick(b < a, b, a);
}
template <class V>
OMBRIX_LANE V Max(V a, V b)
{
#if OMBRIX_WIDE_ROWS
    if constexpr (std::is_same_v<V, F16>) {
        V out;
        MaxOf16(a, b, out);
        return out;
    }
#endif
    return Pick(a < b, b, a);
}
// std::clamp, as the library writes it.
template <class V>
OMBRIX_LANE V Clamp(V v, float lo, float hi)
{
    return Min(Max(v, Splat<V>(lo)), Splat<V>(hi));
}

template <class V>
OMBRIX_LANE V Abs(V v)
{
    if constexpr (std::is_same_v<V, float>) {
        return std::fabs(v);
    } else {
        decltype(v < v) bits;
        std::memcpy(&bits, &v, sizeof v);
        bits &= 0x7fffffff;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
}

template <class V>
OMBRIX_LANE V Sqrt(V v)
{
    if constexpr (std::is_same_v<V, float>) {
        return std::sqrt(v);
    } else {
        for (int k = 0; k < kLanes<V>; ++k) v[k] = std::sqrt(v[k]);
        return v;
    }
}

// v / 255 for an 8-bit level v, rounded once as the float division rounds
// it (checked for every level below), in two products and a sum a vector
// does cheaply: 1/255 = 257/65536 + (1/255)/65536, and v 257/65536 is exact.
template <class V>
OMBRIX_LANE constexpr V UnitOfLevel8(V v)
{
    constexpr float kHigh = 257.0f / 65536.0f, kLow = (1.0f / 255.0f) / 65536.0f;
    return v * kHigh + v * kLow;
}

// Each level's 0..1 value is the quotient, lies in 0..1, and rounds back to
// the level.
constexpr bool UnitOfLevel8IsTheQuotient()
{
    for (int i = 0; i < 256; ++i) {
        const float u = UnitOfLevel8(float(i));
        if (u != float(i) / 255.0f || !(u >= 0.0f && u <= 1.0f)) return false;
        if (int(u * 255.0f + 0.5f) != i) return false;
    }
    return true;
}
static_assert(UnitOfLevel8IsTheQuotient());

// Whether no lane, or every lane, of a comparison holds.
// Sixteen lanes are folded to eight first, which keeps the test in vector
// registers.
template <class M>
OMBRIX_LANE bool NoLane(M mask)
{
    if constexpr (sizeof mask == 64) {
        return NoLane(__builtin_shufflevector(mask, mask, 0, 1, 2, 3, 4, 5, 6, 7) |
                      __builtin_shufflevector(mask, mask, 8, 9, 10, 11, 12, 13, 14, 15));
    } else {
        uint64_t w[4];
        std::memcpy(w, &mask, sizeof w);
        return (w[0] | w[1] | w[2] | w[3]) == 0;
    }
}
template <class M>
OMBRIX_LANE bool EveryLane(M mask) { return NoLane(~mask); }

// Alpha as a weight: 0..1, NaN as 0.
template <class V>
OMBRIX_LANE V Clamp01(V v)
{
    return Pick(v > 0.0f, Pick(v < 1.0f, v, Splat<V>(1.0f)), Splat<V>(0.0f));
}

// q clamped to 0..full, NaN and -0 to 0, in the shapes of a vector max and
// min: truncated, the same levels as any other clamp to 0..full gives.
template <class V>
OMBRIX_LANE V ClampLevel(V q, float full)
{
    const V low = Pick(0.0f < q, q, Splat<V>(0.0f));
    return Pick(low < full, low, Splat<V>(full));
}

// A block of kCount pixels (eight, or sixteen for the wide 8-bit block) as
// four channel vectors (alpha, red, green, blue) of their stored values,
// Raw: the levels as integers, or the floats themselves. Unit gives a
// channel as 0..1 (a vector F), Weight an alpha as Clamp01 of that, Level
// the stored value of a 0..1 result.
template <class Pixel>
struct Block;

// An 8-bit block of eight pixels (U = U8) or sixteen (U = U16).
template <class U>
struct Block8 {
    using Raw = decltype(U{} < U{});
    using F = std::conditional_t<kLanes<U> == 8, F8, F16>;
    static constexpr int kCount = kLanes<U>;
    OMBRIX_LANE static void Split(const PF_Pixel8* p, Raw ch[4])
    {
        U v;
        std::memcpy(&v, p, sizeof v);
        for (int c = 0; c < 4; ++c) ch[c] = Raw((v >> (8 * c)) & 0xffu);
    }
    OMBRIX_LANE static void Join(const Raw ch[4], PF_Pixel8* p)
    {
        const U v = U(ch[0]) | U(ch[1]) << 8 | U(ch[2]) << 16 | U(ch[3]) << 24;
        std::memcpy(p, &v, sizeof v);
    }
    OMBRIX_LANE static F Unit(Raw v) { return UnitOfLevel8(__builtin_convertvector(v, F)); }
    // An 8-bit level is 0..1 already.
    OMBRIX_LANE static F Weight(Raw v) { return Unit(v); }
    OMBRIX_LANE static Raw Level(F v)
    {
        const F q = v * 255.0f + 0.5f;
        return __builtin_convertvector(ClampLevel(q, 255.0f), Raw);
    }
};
template <>
struct Block<PF_Pixel8> : Block8<U8> {};

template <>
struct Block<PF_Pixel16> {
    using Raw = I8;
    using F = F8;
    static constexpr int kCount = 8;
    // Each pixel is two words: alpha and red, then green and blue.
    OMBRIX_LANE static void Split(const PF_Pixel16* p, Raw ch[4])
    {
        U8 lo, hi;
        std::memcpy(&lo, p, sizeof lo);
        std::memcpy(&hi, p + 4, sizeof hi);
        const U8 ar = __builtin_shufflevector(lo, hi, 0, 2, 4, 6, 8, 10, 12, 14);
        const U8 gb = __builtin_shufflevector(lo, hi, 1, 3, 5, 7, 9, 11, 13, 15);
        ch[0] = I8(ar & 0xffffu);
        ch[1] = I8(ar >> 16);
        ch[2] = I8(gb & 0xffffu);
        ch[3] = I8(gb >> 16);
    }
    OMBRIX_LANE static void Join(const Raw ch[4], PF_Pixel16* p)
    {
        const U8 ar = U8(ch[0]) | U8(ch[1]) << 16;
        const U8 gb = U8(ch[2]) | U8(ch[3]) << 16;
        const U8 lo = __builtin_shufflevector(ar, gb, 0, 8, 1, 9, 2, 10, 3, 11);
        const U8 hi = __builtin_shufflevector(ar, gb, 4, 12, 5, 13, 6, 14, 7, 15);
        std::memcpy(p, &lo, sizeof lo);
        std::memcpy(p + 4, &hi, sizeof hi);
    }
    OMBRIX_LANE static F8 Unit(Raw v) { return __builtin_convertvector(v, F8) / 32768.0f; }
    OMBRIX_LANE static F8 Weight(Raw v) { return Clamp01(Unit(v)); }
    OMBRIX_LANE static Raw Level(F8 v)
    {
        const F8 q = v * 32768.0f + 0.5f;
        return __builtin_convertvector(ClampLevel(q, 32768.0f), I8);
    }
};

// Four vectors, two pixels to each, as four vectors of one channel. The
// transposition stays within 128-bit halves, so a channel vector holds
// pixels 0, 2, 4, 6 and then 1, 3, 5, 7; the same transposition puts the
// channels back.
OMBRIX_LANE void Transpose(const F8 in[4], F8 out[4])
{
    const F8 t0 = __builtin_shufflevector(in[0], in[1], 0, 8, 1, 9, 4, 12, 5, 13);
    const F8 t1 = __builtin_shufflevector(in[0], in[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const F8 t2 = __builtin_shufflevector(in[2], in[3], 0, 8, 1, 9, 4, 12, 5, 13);
    const F8 t3 = __builtin_shufflevector(in[2], in[3], 2, 10, 3, 11, 6, 14, 7, 15);
    out[0] = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    out[1] = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    out[2] = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    out[3] = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
}

template <>
struct Block<PF_PixelFloat> {
    using Raw = F8;
    using F = F8;
    static constexpr int kCount = 8;
    OMBRIX_LANE static void Split(const PF_PixelFloat* p, Raw ch[4])
    {
        F8 v[4];
        for (int k = 0; k < 4; ++k) std::memcpy(&v[k], p + 2 * k, sizeof v[k]);
        Transpose(v, ch);
    }
    OMBRIX_LANE static void Join(const Raw ch[4], PF_PixelFloat* p)
    {
        F8 v[4];
        Transpose(ch, v);
        for (int k = 0; k < 4; ++k) std::memcpy(p + 2 * k, &v[k], sizeof v[k]);
    }
    OMBRIX_LANE static F8 Unit(Raw v) { return v; }
    OMBRIX_LANE static F8 Weight(Raw v) { return Clamp01(v); }
    OMBRIX_LANE static Raw Level(F8 v) { return v; }
};

}  // namespace hostemu::detail::lanes
