// Blend terms B(cb, cs) of the modes that share the composite, and the
// integer arithmetic of the 8-bit and 16-bit depths. Private to pixelops.
#pragma once

#include <cstdint>
#include <cmath>
#include <cstdlib>

#include "framework/pixels/pixel.h"

namespace Ombrix::BlendDetail {

// Integer arithmetic per depth. The 8-bit weights are in units of 255 but
// shift by 8 bits; the 16-bit ones are in units of 32768 and shift by 15.
// 16-bit products run unsigned so that out-of-range host values wrap instead
// of overflowing.
template <class Traits> struct IntDepth;
template <> struct IntDepth<Depth8> {
    using Weight = int32_t;
    using Sum = int32_t;   // 8-bit sums stay below 2^26
    static constexpr int kShift = 8;
    static constexpr int64_t kFull = 255;
};
// The quotient n / a of the 8-bit composites, n below 2^16 and a in 1..255,
// by one multiply instead of a division: with M = ceil(2^32 / a), n M / 2^32
// exceeds n / a by less than n / 2^32 < 1 / a, which never carries it past
// the next integer, so its integer part is the quotient.
struct Reciprocals8 {
    constexpr Reciprocals8() : m{}
    {
        for (uint64_t a = 1; a < 256; ++a) m[a] = ((uint64_t(1) << 32) + a - 1) / a;
    }
    uint64_t m[256];
};
inline constexpr Reciprocals8 kReciprocals8{};
inline int32_t Divide8(int32_t n, int32_t a)
{
    return int32_t((uint64_t(uint32_t(n)) * kReciprocals8.m[uint8_t(a)]) >> 32);
}

template <> struct IntDepth<Depth16> {
    using Weight = uint32_t;
    using Sum = uint64_t;
    static constexpr int kShift = 15;
    static constexpr int64_t kFull = 32768;
};

// Each term: Int<D>(cb, cs) for the integer depths (computed in 64 bits, so
// no product overflows) and Float(cb, cs).
struct AddTerm {
    template <class D> static int64_t Int(int64_t cb, int64_t cs) { return cs + cb; }
    static float Float(float cb, float cs) { return cs + cb; }
};
struct MultiplyTerm {
    template <class D> static int64_t Int(int64_t cb, int64_t cs) { return (cs * cb) >> D::kShift; }
    static float Float(float cb, float cs) { return cs * cb; }
};
struct ScreenTerm {
    template <class D> static int64_t Int(int64_t cb, int64_t cs)
    {
        return cs - ((cs * cb) >> D::kShift) + cb;
    }
    static float Float(float cb, float cs) { return 1.0f - (1.0f - cs) * (1.0f - cb); }
};
// Overlay tests the backdrop, Hard Light the source; the formula is alike.
template <bool kTestSource>
struct OverlayTermOf {
    template <class D> static int64_t Int(int64_t cb, int64_t cs)
    {
        const int64_t test = kTestSource ? cs : cb;
        if (test >= (D::kFull + 1) / 2) return 2 * (cs - ((cs * cb) >> D::kShift) + cb) - D::kFull;
        return (cs * cb) >> (D::kShift - 1);
    }
    static float Float(float cb, float cs)
    {
        const float test = kTestSource ? cs : cb;
        if (test < 0.5f) return (cb + cb) * cs;
        return 1.0f - ((1.0f - cb) + (1.0f - cb)) * (1.0f - cs);
    }
};
using OverlayTerm = OverlayTermOf<false>;
using HardLightTerm = OverlayTermOf<true>;
struct ColorDodgeTerm {
    template <class D> static int64_t Int(int64_t cb, int64_t cs)
    {
        if (cb < D::kFull - cs) return cb * D::kFull / (D::kFull - cs);
        return D::kFull;
    }
    static float Float(float cb, float cs)
    {
        if (cb == 0.0f) return 0.0f;
        if (cb >= 1.0f - cs) return 1.0f;
        return cb / (1.0f - cs);
    }
};
struct ColorBurnTerm {
    template <class D> static int64_t Int(int64_t cb, int64_t cs)
    {
        // cs > 0 only matters for 16-bit host data beyond full scale, where
        // the test alone would let a zero source through to the division.
        if (D::kFull - cb < cs && cs > 0) return (cb - D::kFull) * D::kFull / cs + D::kFull;
        return 0;
    }
    static float Float(float cb, float cs)
    {
        if (cb >= 1.0f) return 1.0f;
        if (1.0f - cb >= cs) return 0.0f;
        return 1.0f - (1.0f - cb) / cs;
    }
};
struct DarkenTerm {
    template <class D> static int64_t Int(int64_t cb, int64_t cs) { return cb < cs ? cb : cs; }
    static float Float(float cb, float cs) { return cs < cb ? cs : cb; }
};
struct LightenTerm {
    template <class D> static int64_t Int(int64_t cb, int64_t cs) { return cb < cs ? cs : cb; }
    static float Float(float cb, float cs) { return cb < cs ? cs : cb; }
};
struct DifferenceTerm {
    template <class D> static int64_t Int(int64_t cb, int64_t cs) { return std::llabs(cb - cs); }
    static float Float(float cb, float cs) { return std::abs(cb - cs); }
};
struct ExclusionTerm {
    template <class D> static int64_t Int(int64_t cb, int64_t cs)
    {
        return cs - ((cs * cb) >> (D::kShift - 1)) + cb;
    }
    static float Float(float cb, float cs) { return cs + cb - (cb + cb) * cs; }
};

}  // namespace Ombrix::BlendDetail
