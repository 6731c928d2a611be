// Blend functions B(Cb, Cs) of the transfer modes: backdrop colour Cb and
// source colour Cs, 0..1, give the colour the source shows over the
// backdrop. The separable ones work channel by channel and are written over
// V, a float or a vector of floats (transfer_lanes.h); where a mode has
// cases, each case is worked out and then one chosen, which gives the values
// of the case alone and lets a block of pixels be blended at once. The
// non-separable ones exchange hue, saturation and luminosity between whole
// colours, one pixel at a time.
#pragma once

#include <algorithm>
#include <utility>

#include "transfer_lanes.h"

namespace hostemu::detail::blends {

using lanes::Abs;
using lanes::Clamp;
using lanes::Max;
using lanes::Min;
using lanes::Pick;
using lanes::Splat;
using lanes::Sqrt;

struct Normal {
    template <class V>
    static V Of(V, V s) { return s; }
};
struct Multiply {
    template <class V>
    static V Of(V b, V s) { return b * s; }
};
struct Screen {
    template <class V>
    static V Of(V b, V s) { return b + s - b * s; }
};
struct HardLight {
    template <class V>
    static V Of(V b, V s)
    {
        const V dark = Multiply::Of(b, 2.0f * s);
        const V light = Screen::Of(b, 2.0f * s - 1.0f);
        return Pick(s <= 0.5f, dark, light);
    }
};
struct Overlay {
    template <class V>
    static V Of(V b, V s) { return HardLight::Of(s, b); }
};
struct SoftLight {
    template <class V>
    static V Of(V b, V s)
    {
        const V dark = b - (1.0f - 2.0f * s) * b * (1.0f - b);
        const V near_black = ((16.0f * b - 12.0f) * b + 4.0f) * b;
        const V root = Sqrt(Max(b, Splat<V>(0.0f)));
        const V d = Pick(b <= 0.25f, near_black, root);
        const V light = b + (2.0f * s - 1.0f) * (d - b);
        return Pick(s <= 0.5f, dark, light);
    }
};
struct Darken {
    template <class V>
    static V Of(V b, V s) { return Min(b, s); }
};
struct Lighten {
    template <class V>
    static V Of(V b, V s) { return Max(b, s); }
};
struct Difference {
    template <class V>
    static V Of(V b, V s) { return Abs(b - s); }
};
struct Exclusion {
    template <class V>
    static V Of(V b, V s) { return b + s - 2.0f * b * s; }
};
struct AddClamped {
    template <class V>
    static V Of(V b, V s) { return Min(Splat<V>(1.0f), b + s); }
};
struct ColorDodge {
    template <class V>
    static V Of(V b, V s)
    {
        const V q = Min(Splat<V>(1.0f), b / (1.0f - s));
        return Pick(b <= 0.0f, Splat<V>(0.0f), Pick(s >= 1.0f, Splat<V>(1.0f), q));
    }
};
struct ColorBurn {
    template <class V>
    static V Of(V b, V s)
    {
        const V q = 1.0f - Min(Splat<V>(1.0f), (1.0f - b) / s);
        return Pick(b >= 1.0f, Splat<V>(1.0f), Pick(s <= 0.0f, Splat<V>(0.0f), q));
    }
};
struct LinearBurn {
    template <class V>
    static V Of(V b, V s) { return Max(Splat<V>(0.0f), b + s - 1.0f); }
};
struct LinearLight {
    template <class V>
    static V Of(V b, V s) { return Clamp(b + 2.0f * s - 1.0f, 0.0f, 1.0f); }
};
struct VividLight {
    template <class V>
    static V Of(V b, V s)
    {
        const V burn = ColorBurn::Of(b, 2.0f * s);
        const V dodge = ColorDodge::Of(b, 2.0f * s - 1.0f);
        return Pick(s <= 0.5f, burn, dodge);
    }
};
struct PinLight {
    template <class V>
    static V Of(V b, V s)
    {
        const V dark = Min(b, 2.0f * s);
        const V light = Max(b, 2.0f * s - 1.0f);
        return Pick(s <= 0.5f, dark, light);
    }
};
struct HardMix {
    template <class V>
    static V Of(V b, V s) { return Pick(b + s >= 1.0f, Splat<V>(1.0f), Splat<V>(0.0f)); }
};

// A separable mode applied to each channel of a colour.
template <class F>
struct Separable {
    static constexpr bool kSeparable = true;
    using Channel = F;
    static void Blend(const float b[3], const float s[3], float out[3])
    {
        for (int c = 0; c < 3; ++c) out[c] = F::Of(b[c], s[c]);
    }
};

// ---------------------------------------------------------------------------
// The non-separable modes: hue, saturation and luminosity exchanged between
// the two colours, luminosity weighted 0.3, 0.59, 0.11.

inline float Lum(const float c[3]) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }

inline void ClipColor(float c[3])
{
    const float l = Lum(c);
    const float n = std::min({c[0], c[1], c[2]});
    const float x = std::max({c[0], c[1], c[2]});
    if (n < 0.0f && l - n > 0.0f)
        for (int i = 0; i < 3; ++i) c[i] = l + (c[i] - l) * l / (l - n);
    if (x > 1.0f && x - l > 0.0f)
        for (int i = 0; i < 3; ++i) c[i] = l + (c[i] - l) * (1.0f - l) / (x - l);
}

inline void SetLum(const float c[3], float l, float out[3])
{
    const float d = l - Lum(c);
    for (int i = 0; i < 3; ++i) out[i] = c[i] + d;
    ClipColor(out);
}

inline float Sat(const float c[3])
{
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

inline void SetSat(const float c[3], float s, float out[3])
{
    int lo = 0, mid = 1, hi = 2;
    if (c[lo] > c[mid]) std::swap(lo, mid);
    if (c[mid] > c[hi]) std::swap(mid, hi);
    if (c[lo] > c[mid]) std::swap(lo, mid);
    if (c[hi] > c[lo]) {
        out[mid] = (c[mid] - c[lo]) * s / (c[hi] - c[lo]);
        out[hi] = s;
    } else {
        out[mid] = out[hi] = 0.0f;
    }
    out[lo] = 0.0f;
}

struct NonSeparable {
    static constexpr bool kSeparable = false;
};
struct Hue : NonSeparable {
    static void Blend(const float b[3], const float s[3], float out[3])
    {
        float t[3];
        SetSat(s, Sat(b), t);
        SetLum(t, Lum(b), out);
    }
};
struct Saturation : NonSeparable {
    static void Blend(const float b[3], const float s[3], float out[3])
    {
        float t[3];
        SetSat(b, Sat(s), t);
        SetLum(t, Lum(b), out);
    }
};
struct Color : NonSeparable {
    static void Blend(const float b[3], const float s[3], float out[3]) { SetLum(s, Lum(b), out); }
};
struct Luminosity : NonSeparable {
    static void Blend(const float b[3], const float s[3], float out[3]) { SetLum(b, Lum(s), out); }
};

}  // namespace hostemu::detail::blends
