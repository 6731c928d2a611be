// Blend functions B(Cb, Cs) of the transfer modes: backdrop colour Cb and
// source colour Cs, 0..1, give the colour the source shows over the
// backdrop. All are written over V, a float or a vector of floats
// (transfer_lanes.h); where a mode has cases, each case is worked out and
// then one chosen, which gives the values of the case alone and lets a block
// of pixels be blended at once. The separable ones work channel by channel,
// the others exchange hue, saturation and luminosity between whole colours.
#pragma once

#include <type_traits>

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
    using Channel = F;
    template <class V>
    static void Blend(const V b[3], const V s[3], V out[3])
    {
        for (int c = 0; c < 3; ++c) out[c] = F::Of(b[c], s[c]);
    }
};

// ---------------------------------------------------------------------------
// The non-separable modes: hue, saturation and luminosity exchanged between
// the two colours, luminosity weighted 0.3, 0.59, 0.11. Written over V as
// the separable ones: each branch of a pixel is worked out and chosen.

// A channel's number (0, 1, 2) beside colours of type V.
template <class V>
using IndexOf = std::conditional_t<std::is_same_v<V, float>, int, lanes::I8>;

template <class V>
OMBRIX_LANE IndexOf<V> SplatIndex(int i)
{
    if constexpr (std::is_same_v<V, float>)
        return i;
    else
        return lanes::I8{i, i, i, i, i, i, i, i};
}

template <class V>
OMBRIX_LANE V Lum(const V c[3]) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }

// std::min and std::max of the three channels: the first of the smallest,
// the first of the largest, as the library picks them.
template <class V>
OMBRIX_LANE V Min3(const V c[3])
{
    const V m = Pick(c[1] < c[0], c[1], c[0]);
    return Pick(c[2] < m, c[2], m);
}
template <class V>
OMBRIX_LANE V Max3(const V c[3])
{
    const V m = Pick(c[0] < c[1], c[1], c[0]);
    return Pick(m < c[2], c[2], m);
}

template <class V>
OMBRIX_LANE void ClipColor(V c[3])
{
    const V l = Lum(c);
    const V n = Min3(c);
    const V x = Max3(c);
    const auto below = (n < 0.0f) & (l - n > 0.0f);
    for (int i = 0; i < 3; ++i) {
        const V lifted = l + (c[i] - l) * l / (l - n);
        c[i] = Pick(below, lifted, c[i]);
    }
    const auto above = (x > 1.0f) & (x - l > 0.0f);
    for (int i = 0; i < 3; ++i) {
        const V lowered = l + (c[i] - l) * (1.0f - l) / (x - l);
        c[i] = Pick(above, lowered, c[i]);
    }
}

template <class V>
OMBRIX_LANE void SetLum(const V c[3], V l, V out[3])
{
    const V d = l - Lum(c);
    for (int i = 0; i < 3; ++i) out[i] = c[i] + d;
    ClipColor(out);
}

template <class V>
OMBRIX_LANE V Sat(const V c[3]) { return Max3(c) - Min3(c); }

// The channels sorted by a three-step network (lo, mid, hi, by number and
// by value); the mid one is scaled to the new saturation s, hi set to s.
template <class V>
OMBRIX_LANE void SetSat(const V c[3], V s, V out[3])
{
    using Index = IndexOf<V>;
    Index lo = SplatIndex<V>(0), mid = SplatIndex<V>(1), hi = SplatIndex<V>(2);
    V vlo = c[0], vmid = c[1], vhi = c[2];
    auto order = [](Index& i, Index& j, V& vi, V& vj) {
        const auto swap = vi > vj;
        const Index ti = Pick(swap, j, i), tj = Pick(swap, i, j);
        const V ui = Pick(swap, vj, vi), uj = Pick(swap, vi, vj);
        i = ti;
        j = tj;
        vi = ui;
        vj = uj;
    };
    order(lo, mid, vlo, vmid);
    order(mid, hi, vmid, vhi);
    order(lo, mid, vlo, vmid);
    const auto spread = vhi > vlo;
    const V scaled = (vmid - vlo) * s / (vhi - vlo);
    const V out_mid = Pick(spread, scaled, Splat<V>(0.0f));
    const V out_hi = Pick(spread, s, Splat<V>(0.0f));
    for (int i = 0; i < 3; ++i)
        out[i] = Pick(hi == SplatIndex<V>(i), out_hi, Pick(mid == SplatIndex<V>(i), out_mid, Splat<V>(0.0f)));
}

struct Hue {
    using Channel = void;
    template <class V>
    static void Blend(const V b[3], const V s[3], V out[3])
    {
        V t[3];
        SetSat(s, Sat(b), t);
        SetLum(t, Lum(b), out);
    }
};
struct Saturation {
    using Channel = void;
    template <class V>
    static void Blend(const V b[3], const V s[3], V out[3])
    {
        V t[3];
        SetSat(b, Sat(s), t);
        SetLum(t, Lum(b), out);
    }
};
struct Color {
    using Channel = void;
    template <class V>
    static void Blend(const V b[3], const V s[3], V out[3]) { SetLum(s, Lum(b), out); }
};
struct Luminosity {
    using Channel = void;
    template <class V>
    static void Blend(const V b[3], const V s[3], V out[3]) { SetLum(b, Lum(s), out); }
};

}  // namespace hostemu::detail::blends
