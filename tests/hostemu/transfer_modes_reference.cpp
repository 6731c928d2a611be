// The host's transfer modes as first written: one pixel at a time, every
// colour through 0..1 floats. The row operations are checked against it
// byte for byte; keep it as it is.
#include "transfer_modes_reference.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace hostemu::reference {

using detail::CompositeOp;
using detail::CompositeRowFn;

namespace {

// Channels gives, for each pixel type, the channel type, the level that stands for full intensity,
// and whether channels are integers that must be rounded.
template <class Pixel>
struct Channels;
template <>
struct Channels<PF_Pixel8> {
    using T = uint8_t;
    static constexpr float kFull = 255.0f;
    static constexpr bool kInteger = true;
};
template <>
struct Channels<PF_Pixel16> {
    using T = uint16_t;
    // 16-bit channels reach full at 32768, not 65535.
    static constexpr float kFull = 32768.0f;
    static constexpr bool kInteger = true;
};
template <>
struct Channels<PF_PixelFloat> {
    using T = float;
    static constexpr float kFull = 1.0f;
    static constexpr bool kInteger = false;
};

// v / 255 for every 8-bit level, worked out once: the division is the
// dearest step of a composite, and a table gives the same quotients.
struct UnitLevels8 {
    // The constexpr constructor fills the table while compiling, so kUnitLevels8 costs nothing at
    // run time.
    constexpr UnitLevels8()
    {
        for (int i = 0; i < 256; ++i) of[i] = float(i) / Channels<PF_Pixel8>::kFull;
    }
    float of[256] = {};
};
constexpr UnitLevels8 kUnitLevels8;

// Unit turns a channel into 0..1. 8-bit looks up the table, 16-bit divides by 32768, and float
// passes through unchanged, so it may lie outside 0..1.
template <class Pixel>
inline float Unit(typename Channels<Pixel>::T v)
{
    if constexpr (std::is_same_v<Pixel, PF_Pixel8>)
        return kUnitLevels8.of[v];
    else if constexpr (Channels<Pixel>::kInteger)
        return float(v) / Channels<Pixel>::kFull;
    else
        return v;
}

// Level rounds to the nearest level by adding 0.5 and truncating, then clamps to 0..kFull. For
// example, 0.5 at 8 bits gives 127.5 + 0.5 = 128. Float values are stored unclamped.
template <class Pixel>
inline typename Channels<Pixel>::T Level(float v)
{
    using C = Channels<Pixel>;
    if constexpr (C::kInteger) {
        const float q = v * C::kFull + 0.5f;
        // NaN fails every comparison, so the negated test sends it to 0 too.
        if (!(q >= 0.0f)) return 0;   // also NaN
        if (q >= C::kFull) return typename C::T(C::kFull);
        return typename C::T(q);
    } else {
        return v;
    }
}

// Alpha as a weight: 0..1, NaN as 0.
inline float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

template <class Pixel>
inline void LoadColor(const Pixel& p, float c[3])
{
    c[0] = Unit<Pixel>(p.red);
    c[1] = Unit<Pixel>(p.green);
    c[2] = Unit<Pixel>(p.blue);
}

template <class Pixel>
inline void StoreColor(const float c[3], Pixel& p)
{
    p.red = Level<Pixel>(c[0]);
    p.green = Level<Pixel>(c[1]);
    p.blue = Level<Pixel>(c[2]);
}

// ---------------------------------------------------------------------------
// Blend functions B(Cb, Cs) of the separable modes.

inline float Normal(float, float s) { return s; }
// Each blend takes the backdrop b and the source s, both in 0..1, and gives the mixed colour of
// one channel.
inline float Multiply(float b, float s) { return b * s; }
inline float Screen(float b, float s) { return b + s - b * s; }
inline float HardLight(float b, float s)
{
    // Hard light multiplies for the dark half and screens for the light half. For example, with b
    // = 0.5 and s = 0.75 it gives Screen(0.5, 0.5) = 0.75.
    return s <= 0.5f ? Multiply(b, 2.0f * s) : Screen(b, 2.0f * s - 1.0f);
}
// Overlay is hard light with the two roles swapped, so the backdrop picks the branch.
inline float Overlay(float b, float s) { return HardLight(s, b); }
inline float SoftLight(float b, float s)
{
    if (s <= 0.5f) return b - (1.0f - 2.0f * s) * b * (1.0f - b);
    // Soft light takes a cubic in b up to 0.25 and the square root above it.
    const float d = b <= 0.25f ? ((16.0f * b - 12.0f) * b + 4.0f) * b : std::sqrt(std::max(b, 0.0f));
    return b + (2.0f * s - 1.0f) * (d - b);
}
inline float Darken(float b, float s) { return std::min(b, s); }
inline float Lighten(float b, float s) { return std::max(b, s); }
inline float Difference(float b, float s) { return std::fabs(b - s); }
inline float Exclusion(float b, float s) { return b + s - 2.0f * b * s; }
inline float AddClamped(float b, float s) { return std::min(1.0f, b + s); }
inline float ColorDodge(float b, float s)
{
    // A black backdrop stays black even under a white source. s >= 1 returns 1 before the division
    // by 1 - s could divide by zero. For example, b = 0.25 and s = 0.5 gives 0.5.
    if (b <= 0.0f) return 0.0f;
    if (s >= 1.0f) return 1.0f;
    return std::min(1.0f, b / (1.0f - s));
}
inline float ColorBurn(float b, float s)
{
    // This mirrors dodge. A white backdrop stays white, and s <= 0 returns 0 before dividing by s.
    // For example, b = 0.75 and s = 0.5 gives 1 - 0.25 / 0.5 = 0.5.
    if (b >= 1.0f) return 1.0f;
    if (s <= 0.0f) return 0.0f;
    return 1.0f - std::min(1.0f, (1.0f - b) / s);
}
inline float LinearBurn(float b, float s) { return std::max(0.0f, b + s - 1.0f); }
inline float LinearLight(float b, float s) { return std::clamp(b + 2.0f * s - 1.0f, 0.0f, 1.0f); }
inline float VividLight(float b, float s)
{
    // Vivid light burns with 2s for the lower half of the source and dodges with 2s - 1 for the
    // upper half.
    return s <= 0.5f ? ColorBurn(b, 2.0f * s) : ColorDodge(b, 2.0f * s - 1.0f);
}
inline float PinLight(float b, float s)
{
    return s <= 0.5f ? std::min(b, 2.0f * s) : std::max(b, 2.0f * s - 1.0f);
}
// Hard mix gives only 0 or 1, depending on whether b + s reaches 1.
inline float HardMix(float b, float s) { return b + s >= 1.0f ? 1.0f : 0.0f; }

template <float (*F)(float, float)>
struct Separable {
    // Separable modes apply F to red, green and blue independently.
    static void Blend(const float b[3], const float s[3], float out[3])
    {
        for (int c = 0; c < 3; ++c) out[c] = F(b[c], s[c]);
    }
};

// ---------------------------------------------------------------------------
// The non-separable modes: hue, saturation and luminosity exchanged between
// the two colours, luminosity weighted 0.3, 0.59, 0.11.

inline float Lum(const float c[3]) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }

// ClipColor pulls every channel toward the luminosity l by one common factor. This keeps l while
// bringing the lowest channel up to 0 or the highest down to 1. The l - n and x - l checks keep
// the divisions off zero.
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
    // SetLum moves all three channels by the same amount so that their luminosity becomes l, then
    // clips.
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
    // Three compare-swaps sort the indices by channel value. out then keeps that order, with the
    // lowest channel at 0, the highest at s and the middle one scaled between them. For example,
    // {0.2, 0.6, 0.4} with s = 0.8 gives {0, 0.8, 0.4}.
    int lo = 0, mid = 1, hi = 2;
    if (c[lo] > c[mid]) std::swap(lo, mid);
    if (c[mid] > c[hi]) std::swap(mid, hi);
    if (c[lo] > c[mid]) std::swap(lo, mid);
    if (c[hi] > c[lo]) {
        out[mid] = (c[mid] - c[lo]) * s / (c[hi] - c[lo]);
        out[hi] = s;
    } else {
        // A grey has no hue to keep, so every channel becomes 0.
        out[mid] = out[hi] = 0.0f;
    }
    out[lo] = 0.0f;
}

struct Hue {
    // Hue takes the source's hue with the backdrop's saturation and luminosity.
    static void Blend(const float b[3], const float s[3], float out[3])
    {
        float t[3];
        SetSat(s, Sat(b), t);
        SetLum(t, Lum(b), out);
    }
};
struct Saturation {
    // Saturation keeps the backdrop's hue and luminosity but takes the source's saturation.
    static void Blend(const float b[3], const float s[3], float out[3])
    {
        float t[3];
        SetSat(b, Sat(s), t);
        SetLum(t, Lum(b), out);
    }
};
struct Color {
    // Color takes the source's hue and saturation with the backdrop's luminosity. Luminosity below
    // does the reverse.
    static void Blend(const float b[3], const float s[3], float out[3]) { SetLum(s, Lum(b), out); }
};
struct Luminosity {
    static void Blend(const float b[3], const float s[3], float out[3]) { SetLum(b, Lum(s), out); }
};

// ---------------------------------------------------------------------------
// Row operations.

template <class Pixel, class Mode>
void OverRow(const void* src_v, void* dst_v, int64_t count, const CompositeOp& op)
{
    const auto* src = static_cast<const Pixel*>(src_v);
    auto* dst = static_cast<Pixel*>(dst_v);
    for (int64_t i = 0; i < count; ++i) {
        const Pixel& s = src[i];
        // The source's weight is its clamped alpha times the opacity. A weight of zero or NaN
        // leaves the destination pixel untouched.
        const float as = Clamp01(Unit<Pixel>(s.alpha)) * op.opacity;
        if (!(as > 0.0f)) continue;
        Pixel& d = dst[i];
        // With rgb_only, the backdrop counts as opaque and its alpha is never written.
        const float ab = op.rgb_only ? 1.0f : Clamp01(Unit<Pixel>(d.alpha));
        float cs[3], cb[3], blended[3], out[3];
        LoadColor(s, cs);
        LoadColor(d, cb);
        Mode::Blend(cb, cs, blended);
        // Source-over alpha: with as = 0.5 and ab = 0.5, ar = 0.5 + 0.25 = 0.75. ar is above zero
        // here because as is.
        const float ar = as + ab * (1.0f - as);
        const float kb = ab * (1.0f - as);
        for (int c = 0; c < 3; ++c) {
            // The source's colour as it shows over the backdrop.
            const float seen = cs[c] + ab * (blended[c] - cs[c]);
            // The backdrop's colour weighted by kb is added to the shown source weighted by as,
            // and the sum is divided by ar to undo the premultiplication. With an opaque backdrop
            // in Normal mode and as = 0.5, the result is the plain average of cb and cs.
            out[c] = (kb * cb[c] + as * seen) / ar;
        }
        StoreColor(out, d);
        if (!op.rgb_only) d.alpha = Level<Pixel>(ar);
    }
}

// The source goes under the destination.
template <class Pixel>
void BehindRow(const void* src_v, void* dst_v, int64_t count, const CompositeOp& op)
{
    const auto* src = static_cast<const Pixel*>(src_v);
    auto* dst = static_cast<Pixel*>(dst_v);
    for (int64_t i = 0; i < count; ++i) {
        const Pixel& s = src[i];
        const float as = Clamp01(Unit<Pixel>(s.alpha)) * op.opacity;
        if (!(as > 0.0f)) continue;
        Pixel& d = dst[i];
        const float ab = op.rgb_only ? 1.0f : Clamp01(Unit<Pixel>(d.alpha));
        float cs[3], cb[3], out[3];
        LoadColor(s, cs);
        LoadColor(d, cb);
        // The source shows only where the backdrop lacks coverage. With ab = 1, ks is 0 and the
        // destination keeps its colour.
        const float ks = as * (1.0f - ab);
        // ar is never zero here, because ab = 0 leaves ar = as, which is above zero.
        const float ar = ab + ks;
        for (int c = 0; c < 3; ++c) out[c] = (ab * cb[c] + ks * cs[c]) / ar;
        StoreColor(out, d);
        if (!op.rgb_only) d.alpha = Level<Pixel>(ar);
    }
}

// The source replaces the destination, its alpha scaled by the opacity.
template <class Pixel>
void CopyRow(const void* src_v, void* dst_v, int64_t count, const CompositeOp& op)
{
    const auto* src = static_cast<const Pixel*>(src_v);
    auto* dst = static_cast<Pixel*>(dst_v);
    for (int64_t i = 0; i < count; ++i) {
        const Pixel& s = src[i];
        Pixel& d = dst[i];
        d.red = s.red;
        d.green = s.green;
        d.blue = s.blue;
        // Colour is copied as is, even at opacity 0. With rgb_only, the destination keeps its
        // alpha.
        if (op.rgb_only) continue;
        // At full opacity, integer alpha is copied exactly rather than going through a float round
        // trip. Otherwise it is scaled and rounded. Float alpha is scaled without clamping.
        if constexpr (Channels<Pixel>::kInteger)
            d.alpha = op.opacity >= 1.0f ? s.alpha : Level<Pixel>(Unit<Pixel>(s.alpha) * op.opacity);
        else
            d.alpha = s.alpha * op.opacity;
    }
}

// NoneRow leaves the destination as it is.
void NoneRow(const void*, void*, int64_t, const CompositeOp&) {}

template <class Pixel>
CompositeRowFn RowFor(PF_TransferMode mode)
{
    // Several modes share a blend: ADD and LINEAR_DODGE both use AddClamped, and each "2" mode
    // uses its partner's function. Any mode not listed returns nullptr.
    switch (mode) {
    case PF_Xfer_NONE: return NoneRow;
    case PF_Xfer_COPY: return CopyRow<Pixel>;
    case PF_Xfer_BEHIND: return BehindRow<Pixel>;
    case PF_Xfer_IN_FRONT: return OverRow<Pixel, Separable<Normal>>;
    case PF_Xfer_ADD: return OverRow<Pixel, Separable<AddClamped>>;
    case PF_Xfer_MULTIPLY: return OverRow<Pixel, Separable<Multiply>>;
    case PF_Xfer_SCREEN: return OverRow<Pixel, Separable<Screen>>;
    case PF_Xfer_OVERLAY: return OverRow<Pixel, Separable<Overlay>>;
    case PF_Xfer_SOFT_LIGHT: return OverRow<Pixel, Separable<SoftLight>>;
    case PF_Xfer_HARD_LIGHT: return OverRow<Pixel, Separable<HardLight>>;
    case PF_Xfer_DARKEN: return OverRow<Pixel, Separable<Darken>>;
    case PF_Xfer_LIGHTEN: return OverRow<Pixel, Separable<Lighten>>;
    case PF_Xfer_DIFFERENCE:
    case PF_Xfer_DIFFERENCE2: return OverRow<Pixel, Separable<Difference>>;
    case PF_Xfer_HUE: return OverRow<Pixel, Hue>;
    case PF_Xfer_SATURATION: return OverRow<Pixel, Saturation>;
    case PF_Xfer_COLOR: return OverRow<Pixel, Color>;
    case PF_Xfer_LUMINOSITY: return OverRow<Pixel, Luminosity>;
    case PF_Xfer_COLOR_DODGE:
    case PF_Xfer_COLOR_DODGE2: return OverRow<Pixel, Separable<ColorDodge>>;
    case PF_Xfer_COLOR_BURN:
    case PF_Xfer_COLOR_BURN2: return OverRow<Pixel, Separable<ColorBurn>>;
    case PF_Xfer_EXCLUSION: return OverRow<Pixel, Separable<Exclusion>>;
    case PF_Xfer_LINEAR_DODGE: return OverRow<Pixel, Separable<AddClamped>>;
    case PF_Xfer_LINEAR_BURN: return OverRow<Pixel, Separable<LinearBurn>>;
    case PF_Xfer_LINEAR_LIGHT: return OverRow<Pixel, Separable<LinearLight>>;
    case PF_Xfer_VIVID_LIGHT: return OverRow<Pixel, Separable<VividLight>>;
    case PF_Xfer_PIN_LIGHT: return OverRow<Pixel, Separable<PinLight>>;
    case PF_Xfer_HARD_MIX: return OverRow<Pixel, Separable<HardMix>>;
    default: return nullptr;
    }
}

// These modes are refused before the depth is looked at, with their own error.
bool NotBlendedHere(PF_TransferMode mode)
{
    switch (mode) {
    case PF_Xfer_DISSOLVE:
    case PF_Xfer_MULTIPLY_ALPHA:
    case PF_Xfer_MULTIPLY_ALPHA_LUMA:
    case PF_Xfer_MULTIPLY_NOT_ALPHA:
    case PF_Xfer_MULTIPLY_NOT_ALPHA_LUMA:
    case PF_Xfer_ALPHA_ADD:
        return true;
    default:
        return false;
    }
}

}  // namespace

PF_Err SelectReferenceComposite(Depth depth, const PF_CompositeMode& mode, CompositeOp* op)
{
    // The modes named by NotBlendedHere get INVALID_CALLBACK. A mode RowFor does not know gets
    // BAD_CALLBACK_PARAM below. In both cases op is left unwritten.
    if (NotBlendedHere(mode.xfer)) return PF_Err_INVALID_CALLBACK;
    CompositeRowFn row = nullptr;
    switch (depth) {
    case Depth::k8: row = RowFor<PF_Pixel8>(mode.xfer); break;
    case Depth::k16: row = RowFor<PF_Pixel16>(mode.xfer); break;
    case Depth::k32: row = RowFor<PF_PixelFloat>(mode.xfer); break;
    }
    if (!row) return PF_Err_BAD_CALLBACK_PARAM;
    op->row = row;
    op->rgb_only = mode.rgb_only != 0;
    // At 8 bits, opacity comes from opacity / 255, so 255 gives 1. Other depths use opacitySu /
    // 32768 capped at 1, so 16384 gives 0.5 and 40000 gives 1.
    op->opacity = depth == Depth::k8 ? float(mode.opacity) / 255.0f
                                     : std::min(float(mode.opacitySu) / 32768.0f, 1.0f);
    return PF_Err_NONE;
}

}  // namespace hostemu::reference
