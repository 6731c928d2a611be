// Transfer modes. Every blending mode composites the source over the
// destination by the general straight-alpha formula
//
//   as = source alpha x opacity, ab = destination alpha
//   ar = as + ab (1 - as)
//   Cr = (ab (1 - as) Cb + as ((1 - ab) Cs + ab B(Cb, Cs))) / ar
//
// where B is the mode's blend of backdrop colour Cb and source colour Cs (B =
// Cs for the normal in-front mode). With rgb_only the backdrop counts as
// opaque for the colour and keeps its own alpha. A source pixel of no alpha
// (after the opacity) leaves the destination as it was, colour included.
// Colours are handled as 0..1 floats; integer depths round to the nearest
// level and clamp. Rows go eight pixels at a time through vectors of each
// channel, the pixels a block leaves over one at a time, by the same
// operations in the same order.
#include "transfer_modes.h"

#include <type_traits>

#include "framework/pixels/isa.h"

#include "transfer_blends.h"
#include "transfer_lanes.h"

// The hot loops, compiled once per instruction-set form (framework/pixels/isa_forms.h).
#if defined(OMBRIX_FORM) && OMBRIX_FORM_AVX512 && OMBRIX_WIDE_ROWS
namespace hostemu::detail::lanes {

// (The masked forms, every lane taken, spare GCC 12's header an undefined
// vector it warns about.)
void MinOf16(const F16& a, const F16& b, F16& out)
{
    out = _mm512_mask_min_ps(b, 0xffff, b, a);
}
void MaxOf16(const F16& a, const F16& b, F16& out)
{
    out = _mm512_mask_max_ps(b, 0xffff, b, a);
}

}  // namespace hostemu::detail::lanes
#endif

#if defined(OMBRIX_FORM)
namespace hostemu::detail::OMBRIX_FORM {

namespace {

using lanes::Clamp01;
using lanes::F8;
using lanes::Pick;
using lanes::Splat;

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
    static constexpr float kFull = 32768.0f;
    static constexpr bool kInteger = true;
};
template <>
struct Channels<PF_PixelFloat> {
    using T = float;
    static constexpr float kFull = 1.0f;
    static constexpr bool kInteger = false;
};

template <class Pixel>
inline float Unit(typename Channels<Pixel>::T v)
{
    if constexpr (std::is_same_v<Pixel, PF_Pixel8>)
        return lanes::UnitOfLevel8(float(v));
    else if constexpr (Channels<Pixel>::kInteger)
        return float(v) / Channels<Pixel>::kFull;
    else
        return v;
}

template <class Pixel>
inline typename Channels<Pixel>::T Level(float v)
{
    using C = Channels<Pixel>;
    if constexpr (C::kInteger) {
        const float q = v * C::kFull + 0.5f;
        if (!(q >= 0.0f)) return 0;   // also NaN
        if (q >= C::kFull) return typename C::T(C::kFull);
        return typename C::T(q);
    } else {
        return v;
    }
}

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
// Row operations.

// Whether a row may go by blocks: its source is the destination itself or
// lies apart from it, so no pixel of a block is read after another pixel's
// result has been written over it.
template <class Pixel>
bool Blockwise(const Pixel* src, const Pixel* dst, int64_t count)
{
    const auto s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dst);
    const auto bytes = uintptr_t(count) * sizeof(Pixel);
    return s == d || s + bytes <= d || d + bytes <= s;
}

template <class Pixel, class Mode>
OMBRIX_LANE void OverPixel(const Pixel& s, Pixel& d, float opacity, bool rgb_only)
{
    const float as = Clamp01(Unit<Pixel>(s.alpha)) * opacity;
    if (!(as > 0.0f)) return;
    const float ab = rgb_only ? 1.0f : Clamp01(Unit<Pixel>(d.alpha));
    float cs[3], cb[3], blended[3], out[3];
    LoadColor(s, cs);
    LoadColor(d, cb);
    Mode::Blend(cb, cs, blended);
    const float ar = as + ab * (1.0f - as);
    const float kb = ab * (1.0f - as);
    for (int c = 0; c < 3; ++c) {
        // The source's colour as it shows over the backdrop.
        const float seen = cs[c] + ab * (blended[c] - cs[c]);
        out[c] = (kb * cb[c] + as * seen) / ar;
    }
    StoreColor(out, d);
    if (!rgb_only) d.alpha = Level<Pixel>(ar);
}

// OverPixel on a block of pixels at once (eight, or sixteen for B a wide
// block): every lane is worked out, and a lane whose source has no alpha
// keeps its destination as it was.
template <class Pixel, class Mode, bool kRgbOnly, class B = lanes::Block<Pixel>>
OMBRIX_LANE void OverBlock(const Pixel* s, Pixel* d, float opacity)
{
    using F = typename B::F;
    typename B::Raw rs[4], rd[4], out[4];
    B::Split(s, rs);
    B::Split(d, rd);
    const F as = B::Weight(rs[0]) * opacity;
    const auto shows = as > 0.0f;
    if (lanes::NoLane(shows)) return;   // a transparent source changes nothing
    if constexpr (std::is_same_v<Pixel, PF_Pixel8> && std::is_same_v<typename Mode::Channel, blends::Normal>) {
        // An opaque source at full opacity: ar = 1, kb = 0, and each colour
        // is the source's level again (checked with UnitOfLevel8).
        if (lanes::EveryLane(as == 1.0f)) {
            if (kRgbOnly) rs[0] = rd[0];
            B::Join(rs, d);
            return;
        }
    }
    const F ab = kRgbOnly ? Splat<F>(1.0f) : B::Weight(rd[0]);
    const F ar = as + ab * (1.0f - as);
    const F kb = ab * (1.0f - as);
    out[0] = kRgbOnly ? rd[0] : Pick(shows, B::Level(ar), rd[0]);
    F cs[3], cb[3], blended[3];
    for (int c = 0; c < 3; ++c) {
        cs[c] = B::Unit(rs[c + 1]);
        cb[c] = B::Unit(rd[c + 1]);
    }
    Mode::Blend(cb, cs, blended);
    for (int c = 0; c < 3; ++c) {
        F seen;
        if constexpr (Channels<Pixel>::kInteger && std::is_same_v<typename Mode::Channel, blends::Normal>) {
            // cs + ab (cs - cs) is cs itself for the finite colours of levels.
            seen = cs[c];
        } else {
            seen = cs[c] + ab * (blended[c] - cs[c]);
        }
        out[c + 1] = Pick(shows, B::Level((kb * cb[c] + as * seen) / ar), rd[c + 1]);
    }
    B::Join(out, d);
}

template <class Pixel, class Mode, bool kRgbOnly, class B>
OMBRIX_LANE void OverPixelsOf(const Pixel* src, Pixel* dst, int64_t count, float opacity)
{
    int64_t i = 0;
    if (Blockwise(src, dst, count))
        for (; count - i >= B::kCount; i += B::kCount)
            OverBlock<Pixel, Mode, kRgbOnly, B>(src + i, dst + i, opacity);
    for (; i < count; ++i) OverPixel<Pixel, Mode>(src[i], dst[i], opacity, kRgbOnly);
}

template <class Pixel, class Mode, class B = lanes::Block<Pixel>>
OMBRIX_LANE void OverPixels(const void* src_v, void* dst_v, int64_t count, const CompositeOp& op)
{
    const auto* src = static_cast<const Pixel*>(src_v);
    auto* dst = static_cast<Pixel*>(dst_v);
    if (op.rgb_only)
        OverPixelsOf<Pixel, Mode, true, B>(src, dst, count, op.opacity);
    else
        OverPixelsOf<Pixel, Mode, false, B>(src, dst, count, op.opacity);
}

// The source goes under the destination.
template <class Pixel>
OMBRIX_LANE void BehindPixel(const Pixel& s, Pixel& d, float opacity, bool rgb_only)
{
    const float as = Clamp01(Unit<Pixel>(s.alpha)) * opacity;
    if (!(as > 0.0f)) return;
    const float ab = rgb_only ? 1.0f : Clamp01(Unit<Pixel>(d.alpha));
    float cs[3], cb[3], out[3];
    LoadColor(s, cs);
    LoadColor(d, cb);
    const float ks = as * (1.0f - ab);
    const float ar = ab + ks;
    for (int c = 0; c < 3; ++c) out[c] = (ab * cb[c] + ks * cs[c]) / ar;
    StoreColor(out, d);
    if (!rgb_only) d.alpha = Level<Pixel>(ar);
}

template <class Pixel, bool kRgbOnly, class B>
OMBRIX_LANE void BehindBlock(const Pixel* s, Pixel* d, float opacity)
{
    using F = typename B::F;
    typename B::Raw rs[4], rd[4], out[4];
    B::Split(s, rs);
    B::Split(d, rd);
    const F as = B::Weight(rs[0]) * opacity;
    const auto shows = as > 0.0f;
    if (lanes::NoLane(shows)) return;   // a transparent source changes nothing
    const F ab = kRgbOnly ? Splat<F>(1.0f) : B::Weight(rd[0]);
    const F ks = as * (1.0f - ab);
    const F ar = ab + ks;
    out[0] = kRgbOnly ? rd[0] : Pick(shows, B::Level(ar), rd[0]);
    for (int c = 1; c < 4; ++c) {
        const F cs = B::Unit(rs[c]), cb = B::Unit(rd[c]);
        out[c] = Pick(shows, B::Level((ab * cb + ks * cs) / ar), rd[c]);
    }
    B::Join(out, d);
}

template <class Pixel, bool kRgbOnly, class B>
OMBRIX_LANE void BehindPixelsOf(const Pixel* src, Pixel* dst, int64_t count, float opacity)
{
    int64_t i = 0;
    if (Blockwise(src, dst, count))
        for (; count - i >= B::kCount; i += B::kCount)
            BehindBlock<Pixel, kRgbOnly, B>(src + i, dst + i, opacity);
    for (; i < count; ++i) BehindPixel<Pixel>(src[i], dst[i], opacity, kRgbOnly);
}

template <class Pixel, class B = lanes::Block<Pixel>>
OMBRIX_LANE void BehindPixels(const void* src_v, void* dst_v, int64_t count, const CompositeOp& op)
{
    const auto* src = static_cast<const Pixel*>(src_v);
    auto* dst = static_cast<Pixel*>(dst_v);
    if (op.rgb_only)
        BehindPixelsOf<Pixel, true, B>(src, dst, count, op.opacity);
    else
        BehindPixelsOf<Pixel, false, B>(src, dst, count, op.opacity);
}

// The source replaces the destination, its alpha scaled by the opacity.
template <class Pixel>
OMBRIX_LANE void CopyPixels(const void* src_v, void* dst_v, int64_t count, const CompositeOp& op)
{
    const auto* src = static_cast<const Pixel*>(src_v);
    auto* dst = static_cast<Pixel*>(dst_v);
    for (int64_t i = 0; i < count; ++i) {
        const Pixel& s = src[i];
        Pixel& d = dst[i];
        d.red = s.red;
        d.green = s.green;
        d.blue = s.blue;
        if (op.rgb_only) continue;
        if constexpr (Channels<Pixel>::kInteger)
            d.alpha = op.opacity >= 1.0f ? s.alpha : Level<Pixel>(Unit<Pixel>(s.alpha) * op.opacity);
        else
            d.alpha = s.alpha * op.opacity;
    }
}

void NoneRow(const void*, void*, int64_t, const CompositeOp&) {}

// Every row operation is compiled once per depth.
#define OMBRIX_ROWS_OF(Name, ...)                                                                  \
    void Name##8(const void* s, void* d, int64_t n, const CompositeOp& op)    \
    {                                                                                              \
        __VA_ARGS__<PF_Pixel8>(s, d, n, op);                                                       \
    }                                                                                              \
    void Name##16(const void* s, void* d, int64_t n, const CompositeOp& op)   \
    {                                                                                              \
        __VA_ARGS__<PF_Pixel16>(s, d, n, op);                                                      \
    }                                                                                              \
    void Name##F(const void* s, void* d, int64_t n, const CompositeOp& op)    \
    {                                                                                              \
        __VA_ARGS__<PF_PixelFloat>(s, d, n, op);                                                   \
    }

template <class Mode>
struct Over {
    template <class Pixel>
    OMBRIX_LANE static void Row(const void* s, void* d, int64_t n, const CompositeOp& op)
    {
        OverPixels<Pixel, Mode>(s, d, n, op);
    }
};

#define OMBRIX_OVER_ROWS(Name, ...) OMBRIX_ROWS_OF(Name, Over<__VA_ARGS__>::template Row)

// The modes that blend each channel alone, and those that blend the colour
// as a whole (whose blends GCC would take lane by lane at sixteen lanes).
#define OMBRIX_SEPARABLE_MODES(X)             \
    X(NormalRow, Separable<Normal>)           \
    X(AddRow, Separable<AddClamped>)          \
    X(MultiplyRow, Separable<Multiply>)       \
    X(ScreenRow, Separable<Screen>)           \
    X(OverlayRow, Separable<Overlay>)         \
    X(SoftLightRow, Separable<SoftLight>)     \
    X(HardLightRow, Separable<HardLight>)     \
    X(DarkenRow, Separable<Darken>)           \
    X(LightenRow, Separable<Lighten>)         \
    X(DifferenceRow, Separable<Difference>)   \
    X(ColorDodgeRow, Separable<ColorDodge>)   \
    X(ColorBurnRow, Separable<ColorBurn>)     \
    X(ExclusionRow, Separable<Exclusion>)     \
    X(LinearBurnRow, Separable<LinearBurn>)   \
    X(LinearLightRow, Separable<LinearLight>) \
    X(VividLightRow, Separable<VividLight>)   \
    X(PinLightRow, Separable<PinLight>)       \
    X(HardMixRow, Separable<HardMix>)
#define OMBRIX_NONSEPARABLE_MODES(X) \
    X(HueRow, Hue)                   \
    X(SaturationRow, Saturation)     \
    X(ColorRow, Color)               \
    X(LuminosityRow, Luminosity)

using namespace blends;
OMBRIX_ROWS_OF(CopyRow, CopyPixels)
OMBRIX_ROWS_OF(BehindRow, BehindPixels)
OMBRIX_SEPARABLE_MODES(OMBRIX_OVER_ROWS)
OMBRIX_NONSEPARABLE_MODES(OMBRIX_OVER_ROWS)
#undef OMBRIX_OVER_ROWS
#undef OMBRIX_ROWS_OF

// The 8-bit rows again, sixteen pixels to a block, in the AVX-512 form:
// the same operations lane by lane on twice the lanes, so the same bytes.
// In the other forms every row is an eight-pixel one. The non-separable
// modes, whose blends GCC would take lane by lane at this width, keep their
// eight-pixel rows. Flattened, so the sixteen-lane min and max
// (transfer_lanes.h) are inlined into the rows.
#define OMBRIX_FORM_WIDE_ROWS (OMBRIX_WIDE_ROWS && OMBRIX_FORM_AVX512)
#if OMBRIX_FORM_WIDE_ROWS

using Wide8 = lanes::Block8<lanes::U16>;

[[gnu::flatten]] void BehindRow8Wide(const void* s, void* d, int64_t n, const CompositeOp& op)
{
    BehindPixels<PF_Pixel8, Wide8>(s, d, n, op);
}

#define OMBRIX_WIDE_OVER_ROW(Name, ...)                                                         \
    [[gnu::flatten]] void Name##8Wide(const void* s, void* d, int64_t n, const CompositeOp& op) \
    {                                                                                           \
        OverPixels<PF_Pixel8, __VA_ARGS__, Wide8>(s, d, n, op);                                 \
    }
OMBRIX_SEPARABLE_MODES(OMBRIX_WIDE_OVER_ROW)
#undef OMBRIX_WIDE_OVER_ROW
#endif
#undef OMBRIX_NONSEPARABLE_MODES
#undef OMBRIX_SEPARABLE_MODES

template <class Pixel>
constexpr CompositeRowFn OfDepth(CompositeRowFn of8, CompositeRowFn of16, CompositeRowFn of_float)
{
    if constexpr (std::is_same_v<Pixel, PF_Pixel8>)
        return of8;
    else if constexpr (std::is_same_v<Pixel, PF_Pixel16>)
        return of16;
    else
        return of_float;
}

template <class Pixel, bool kWide>
CompositeRowFn RowFor(PF_TransferMode mode)
{
    switch (mode) {
#define ROW(Name) OfDepth<Pixel>(Name##8, Name##16, Name##F)
#if OMBRIX_FORM_WIDE_ROWS
#define WIDE(Name) (kWide ? Name##8Wide : ROW(Name))
#else
#define WIDE(Name) ROW(Name)
#endif
    case PF_Xfer_NONE: return NoneRow;
    case PF_Xfer_COPY: return OfDepth<Pixel>(CopyRow8, CopyRow16, CopyRowF);
    case PF_Xfer_BEHIND: return WIDE(BehindRow);
    case PF_Xfer_IN_FRONT: return WIDE(NormalRow);
    case PF_Xfer_ADD: return WIDE(AddRow);
    case PF_Xfer_MULTIPLY: return WIDE(MultiplyRow);
    case PF_Xfer_SCREEN: return WIDE(ScreenRow);
    case PF_Xfer_OVERLAY: return WIDE(OverlayRow);
    case PF_Xfer_SOFT_LIGHT: return WIDE(SoftLightRow);
    case PF_Xfer_HARD_LIGHT: return WIDE(HardLightRow);
    case PF_Xfer_DARKEN: return WIDE(DarkenRow);
    case PF_Xfer_LIGHTEN: return WIDE(LightenRow);
    case PF_Xfer_DIFFERENCE:
    case PF_Xfer_DIFFERENCE2: return WIDE(DifferenceRow);
    case PF_Xfer_HUE: return ROW(HueRow);
    case PF_Xfer_SATURATION: return ROW(SaturationRow);
    case PF_Xfer_COLOR: return ROW(ColorRow);
    case PF_Xfer_LUMINOSITY: return ROW(LuminosityRow);
    case PF_Xfer_COLOR_DODGE:
    case PF_Xfer_COLOR_DODGE2: return WIDE(ColorDodgeRow);
    case PF_Xfer_COLOR_BURN:
    case PF_Xfer_COLOR_BURN2: return WIDE(ColorBurnRow);
    case PF_Xfer_EXCLUSION: return WIDE(ExclusionRow);
    case PF_Xfer_LINEAR_DODGE: return WIDE(AddRow);
    case PF_Xfer_LINEAR_BURN: return WIDE(LinearBurnRow);
    case PF_Xfer_LINEAR_LIGHT: return WIDE(LinearLightRow);
    case PF_Xfer_VIVID_LIGHT: return WIDE(VividLightRow);
    case PF_Xfer_PIN_LIGHT: return WIDE(PinLightRow);
    case PF_Xfer_HARD_MIX: return WIDE(HardMixRow);
    default: return nullptr;
    }
#undef WIDE
#undef ROW
}

}  // namespace

// The row of a mode at a depth (8-bit rows sixteen pixels at a time where
// `wide` and this form has them), or null for a number that names no mode.
CompositeRowFn RowOf(Depth depth, PF_TransferMode mode, bool wide)
{
    switch (depth) {
    case Depth::k8: return wide ? RowFor<PF_Pixel8, true>(mode) : RowFor<PF_Pixel8, false>(mode);
    case Depth::k16: return RowFor<PF_Pixel16, false>(mode);
    case Depth::k32: return RowFor<PF_PixelFloat, false>(mode);
    }
    return nullptr;
}

#undef OMBRIX_FORM_WIDE_ROWS
}  // namespace hostemu::detail::OMBRIX_FORM
#endif

// The sections above once more for each instruction-set form, then the code
// that chooses among them (framework/pixels/isa_forms.h).
#include "framework/pixels/isa_forms.h"
#if defined(OMBRIX_FORM)
#include __FILE__
#else

namespace hostemu::detail {

// The chosen form's row.
CompositeRowFn ChosenRow(Depth depth, PF_TransferMode mode, bool wide)
{
    return OMBRIX_CHOSEN_FORM(RowOf, depth, mode, wide);
}

}  // namespace hostemu::detail
#endif
