// The blend functions: every member is one template over the depth traits,
// instantiated under the mode's name at the bottom of this file.
#include "pixelops/blend.h"

#include <algorithm>
#include <cmath>

#include "blend_terms.h"
#include "pixelops/hls.h"

namespace Ombrix {
namespace {

using namespace BlendDetail;

// Shared composite of the modes with a blend term, 8 and 16 bits.
template <class Traits, class Term>
typename Traits::Pixel CompositeInt(const typename Traits::Pixel& b, const typename Traits::Pixel& s)
{
    using D = IntDepth<Traits>;
    using W = typename D::Weight;
    using Sum = typename D::Sum;
    using Channel = typename Traits::Channel;
    // When either alpha is 0 the other pixel comes back whole, colour included, so a transparent
    // backdrop never tints the source and the term is never evaluated.
    if (b.alpha == 0) return s;
    if (s.alpha == 0) return b;
    // Weights in channel units squared: t1 is where both pixels are present and takes the blend
    // term, t2 is source over empty backdrop, t3 is backdrop the source leaves uncovered. In 0..1
    // terms, ab = as = 0.5 gives t1 = t2 = t3 = 0.25 and alpha 0.75, so each channel becomes (term
    // + cs + cb) / 3.
    const W ab = b.alpha, as = s.alpha, full = W(D::kFull);
    const W t1 = as * ab;
    const W t2 = (full - ab) * as;
    const W t3 = (full - as) * ab;
    // Union alpha ab + as(1 - ab), with t2 shifted back to channel units.
    const W a = ab + (t2 >> D::kShift);
    // Guards the division by a in the channel lambda below.
    if (a == 0) return typename Traits::Pixel{0, 0, 0, 0};
    auto channel = [&](Channel cb, Channel cs) -> Channel {
        const Sum n = Sum(Term::template Int<D>(cb, cs)) * Sum(t1) + Sum(cs) * Sum(t2) +
                      Sum(cb) * Sum(t3);
        // n carries the weights' extra scale; dividing by a and then shifting brings the result
        // back to channel units.
        Sum c = (n / Sum(a)) >> D::kShift;
        // A signed Sum lets a term's negative total through, so it is floored at 0 here; an
        // unsigned Sum needs no floor.
        if constexpr (std::is_signed_v<Sum>) {
            if (c < 0) c = 0;
        }
        // Rounding and terms can push past full scale, so the channel is held to it, as the alpha
        // is below.
        if (c > Sum(D::kFull)) c = Sum(D::kFull);
        return Channel(c);
    };
    typename Traits::Pixel out;
    out.red = channel(b.red, s.red);
    out.green = channel(b.green, s.green);
    out.blue = channel(b.blue, s.blue);
    out.alpha = Channel(std::min<W>(a, full));
    return out;
}

// Shared composite at float depth; reads everything before writing out.
template <class Term>
PF_PixelFloat& CompositeFloat(PF_PixelFloat& out, const PF_PixelFloat& b, const PF_PixelFloat& s)
{
    if (b.alpha == 0.0f) return out = s;
    if (s.alpha == 0.0f) return out = b;
    const float ab = b.alpha, as = s.alpha;
    const float t1 = as * ab;
    // e = ab(1 - as) and f = as(1 - ab), so a = as + e is the same union alpha as the integer
    // path, without rounding.
    const float e = ab - t1, f = as - t1;
    const float a = as + e;
    if (a == 0.0f) return out = PF_PixelFloat{0.0f, 0.0f, 0.0f, 0.0f};
    // No clamping at float depth: results outside 0..1 pass through as float pixels allow.
    auto channel = [&](float cb, float cs) { return (cb * e + Term::Float(cb, cs) * t1 + cs * f) / a; };
    // Fields follow PF_PixelFloat order: alpha, red, green, blue. The whole result is built before
    // the assignment, so out may be the same object as b or s.
    const PF_PixelFloat result{a, channel(b.red, s.red), channel(b.green, s.green),
                               channel(b.blue, s.blue)};
    return out = result;
}

// Source over backdrop.
template <class Traits>
typename Traits::Pixel NormalInt(const typename Traits::Pixel& b, const typename Traits::Pixel& s)
{
    using D = IntDepth<Traits>;
    using W = typename D::Weight;
    using Sum = typename D::Sum;
    using Channel = typename Traits::Channel;
    if (b.alpha == 0) return s;
    if constexpr (Traits::kDepth == kDepth8) {
        // An opaque 8-bit source covers the backdrop wholly, so it is returned without arithmetic.
        if (s.alpha == 255) return s;
    }
    if (s.alpha == 0) return b;
    const W ab = b.alpha, as = s.alpha, full = W(D::kFull);
    // k is the backdrop's share of the result, (1 - as) ab, still in channel units squared.
    W k = (full - as) * ab;
    // At 8 bits, (k + 1 + (k >> 8)) >> 8 divides by 255 in integers: k = 255 x 255 = 65025 gives
    // (65025 + 1 + 254) >> 8 = 255. At 16 bits the shift divides by 2^15.
    if constexpr (Traits::kDepth == kDepth8)
        k = (k + 1 + (k >> 8)) >> 8;
    else
        k = k >> 15;
    // Example at 8 bits: as = 128, ab = 255 give k = 127 and a = 255, so each channel is (128 cs +
    // 127 cb) / 255.
    const W a = as + k;
    if (a == 0) return typename Traits::Pixel{0, 0, 0, 0};
    auto channel = [&](Channel cb, Channel cs) -> Channel {
        const Sum n = Sum(cs) * Sum(as) + Sum(cb) * Sum(k);
        if constexpr (Traits::kDepth == kDepth8) {
            // a is at most 255 (k is at most 255 - as) and n at most 255 a.
            return Channel(Divide8(n, a));
        } else {
            // The 16-bit quotient can exceed full scale with out-of-range inputs, so it is held to
            // kFull.
            return Channel(std::min(n / Sum(a), Sum(D::kFull)));
        }
    };
    typename Traits::Pixel out;
    out.red = channel(b.red, s.red);
    out.green = channel(b.green, s.green);
    out.blue = channel(b.blue, s.blue);
    if constexpr (Traits::kDepth == kDepth8)
        out.alpha = Channel(a);
    else
        out.alpha = Channel(std::min<W>(a, full));
    return out;
}

PF_PixelFloat& NormalFloat(PF_PixelFloat& out, const PF_PixelFloat& b, const PF_PixelFloat& s)
{
    if (b.alpha == 0.0f) return out = s;
    if (s.alpha == 0.0f) return out = b;
    const float as = s.alpha;
    // Plain source-over in float; alphas outside 0..1 are not clamped.
    const float k = (1.0f - as) * b.alpha;
    const float a = as + k;
    // For alphas in 0..1 with both non-zero, a is never 0; only out-of-range alphas reach this
    // branch.
    if (a == 0.0f) return out = PF_PixelFloat{0.0f, 0.0f, 0.0f, 0.0f};
    auto channel = [&](float cb, float cs) { return (as * cs + k * cb) / a; };
    const PF_PixelFloat result{a, channel(b.red, s.red), channel(b.green, s.green),
                               channel(b.blue, s.blue)};
    return out = result;
}

// Alpha add: merges partial layers of one colour, alphas summing.
template <class Traits>
typename Traits::Pixel AlphaAddInt(const typename Traits::Pixel& b, const typename Traits::Pixel& s)
{
    using D = IntDepth<Traits>;
    using Channel = typename Traits::Channel;
    if (b.alpha == 0) return s;
    if (s.alpha == 0) return b;
    const uint32_t ab = b.alpha, as = s.alpha, full = uint32_t(D::kFull);
    const uint32_t sum = as + ab;   // at least 1: ab is not 0
    typename Traits::Pixel out;
    if constexpr (Traits::kDepth == kDepth8) {
        int32_t wb, ws;
        // Below a full alpha the colours mix by their shares of the sum: ab = 100, as = 50 gives
        // sum 150, wb = 170, ws = 85, colour (170 cb + 85 cs) / 255 and alpha 150.
        if (sum < 256) {
            wb = int32_t(ab * 255u / sum);
            ws = int32_t(as * 255u / sum);
        } else {
            // Once the sum reaches 256, the weights become the source-over mix: ab = 200, as = 100
            // gives wb = 155, ws = 100, and the alpha is held to full scale below.
            wb = 255 - int32_t(as);
            ws = int32_t(as);
        }
        auto channel = [&](Channel cb, Channel cs) -> Channel {
            return Channel(std::clamp((int32_t(cb) * wb + int32_t(cs) * ws) / 255, 0, 255));
        };
        out.red = channel(b.red, s.red);
        out.green = channel(b.green, s.green);
        out.blue = channel(b.blue, s.blue);
    } else {
        uint32_t wb, ws;
        // The 16-bit split uses the same rule, with the limit at full rather than 255.
        if (sum <= full) {
            wb = ab * full / sum;
            ws = as * full / sum;
        } else {
            wb = full - as;   // wraps for out-of-range alphas, never overflows
            ws = as;
        }
        auto channel = [&](Channel cb, Channel cs) -> Channel {
            // The shift by 15 divides the weighted sum by 2^15; 64-bit products keep large weights
            // from overflowing.
            const uint64_t c = (uint64_t(cb) * wb + uint64_t(cs) * ws) >> 15;
            return Channel(std::min<uint64_t>(c, full));
        };
        out.red = channel(b.red, s.red);
        out.green = channel(b.green, s.green);
        out.blue = channel(b.blue, s.blue);
    }
    // Summed alphas saturate at full scale.
    out.alpha = Channel(std::min(sum, full));
    return out;
}

PF_PixelFloat& AlphaAddFloat(PF_PixelFloat& out, const PF_PixelFloat& b, const PF_PixelFloat& s)
{
    if (b.alpha == 0.0f) return out = s;
    if (s.alpha == 0.0f) return out = b;
    const float ab = b.alpha, as = s.alpha;
    const float sum = as + ab;
    // Since both alphas are non-zero here, a zero sum needs alphas of opposite sign; it would
    // otherwise divide by 0 below.
    if (sum == 0.0f) return out = PF_PixelFloat{0.0f, 0.0f, 0.0f, 0.0f};
    const float alpha = sum < 0.0f ? 0.0f : std::min(sum, 1.0f);
    float wb, ws;
    // The same split as the integer depths: the over mix past 1, the alpha shares up to 1. Colours
    // are not clamped.
    if (sum > 1.0f) {
        wb = 1.0f - as;
        ws = as;
    } else {
        wb = ab / sum;
        ws = as / sum;
    }
    const PF_PixelFloat result{alpha, wb * b.red + ws * s.red, wb * b.green + ws * s.green,
                               wb * b.blue + ws * s.blue};
    return out = result;
}

// The modes computed on float colours (Soft Light, Hue, Saturation,
// Luminosity): the integer depths convert to ArgbColor and back.
using ColorKernel = ArgbColor& (*)(ArgbColor&, const ArgbColor&, const ArgbColor&);

// Each channel goes to 0..1 through ToUnit, the float kernel blends, and Traits::FromColor
// converts the result back to the depth.
template <class Traits, ColorKernel kKernel>
typename Traits::Pixel ViaColorsInt(const typename Traits::Pixel& b, const typename Traits::Pixel& s)
{
    if (b.alpha == 0) return s;
    if (s.alpha == 0) return b;
    auto unit = [](const typename Traits::Pixel& p) {
        return ArgbColor{Traits::ToUnit(p.alpha), Traits::ToUnit(p.red), Traits::ToUnit(p.green),
                         Traits::ToUnit(p.blue)};
    };
    ArgbColor color;
    kKernel(color, unit(b), unit(s));
    typename Traits::Pixel out;
    return Traits::FromColor(color, out);
}

inline ArgbColor AsColor(const PF_PixelFloat& p) { return ArgbColor{p.alpha, p.red, p.green, p.blue}; }
inline PF_PixelFloat AsPixel(const ArgbColor& c) { return PF_PixelFloat{c.alpha, c.red, c.green, c.blue}; }

// Unlike Hue, Saturation and Luminosity, Soft Light hands the float pixels to the kernel without
// clamping them first.
PF_PixelFloat& SoftLightFloat(PF_PixelFloat& out, const PF_PixelFloat& b, const PF_PixelFloat& s)
{
    if (b.alpha == 0.0f) return out = s;
    if (s.alpha == 0.0f) return out = b;
    ArgbColor color;
    BlendColorsSoftLight(color, AsColor(b), AsColor(s));
    return out = AsPixel(color);
}

// Hue, Saturation, Luminosity at float depth: alphas clamped to 0..1 first.
template <ColorKernel kKernel>
PF_PixelFloat& ClampedColorsFloat(PF_PixelFloat& out, const PF_PixelFloat& b, const PF_PixelFloat& s)
{
    // The zero tests use the alphas as given, before ToPixelFloat clamps them.
    if (b.alpha == 0.0f) return out = s;
    if (s.alpha == 0.0f) return out = b;
    PF_PixelFloat bc, sc;
    ToPixelFloat(AsColor(b), bc);
    ToPixelFloat(AsColor(s), sc);
    ArgbColor color;
    kKernel(color, AsColor(bc), AsColor(sc));
    return out = AsPixel(color);
}

// Composite of the colour kernels with a per-channel term B(cb, cs), where
// the term may need the whole pixels (hue and the like).
template <class TermRgb>
ArgbColor& CompositeColors(ArgbColor& out, const ArgbColor& b, const ArgbColor& s, TermRgb term)
{
    if (b.alpha == 0.0f) return out = s;
    if (s.alpha == 0.0f) return out = b;
    const float ab = b.alpha, as = s.alpha;
    const float t1 = as * ab;
    const float e = ab - t1, f = as - t1;
    const float a = as + e;
    if (a == 0.0f) return out = ArgbColor{0.0f, 0.0f, 0.0f, 0.0f};
    // The term runs once per pixel on whole pixels; only its red, green and blue are read, so the
    // alpha the lambdas return is unused.
    const ArgbColor blended = term(b, s);
    auto channel = [&](float cb, float bt, float cs) { return (cb * e + bt * t1 + cs * f) / a; };
    const ArgbColor result{a, channel(b.red, blended.red, s.red),
                           channel(b.green, blended.green, s.green),
                           channel(b.blue, blended.blue, s.blue)};
    return out = result;
}

// Raises cb to x, where x = 2(1 - cs) below 0.5 and 1/(2cs) from 0.5. So cs = 0.5 leaves cb
// unchanged, cs = 0.25 gives x = 1.5 (0.64 becomes 0.512), cs = 1 gives sqrt(cb) and cs = 0 gives
// cb squared.
float SoftLightTerm(float cb, float cs)
{
    const float x = cs < 0.5f ? (1.0f - cs) + (1.0f - cs) : 1.0f / (cs + cs);
    // A negative base would make the power NaN.
    return std::pow(std::max(cb, 0.0f), x);
}

}  // namespace

ArgbColor& BlendColorsSoftLight(ArgbColor& out, const ArgbColor& backdrop, const ArgbColor& source)
{
    return CompositeColors(out, backdrop, source, [](const ArgbColor& b, const ArgbColor& s) {
        return ArgbColor{0.0f, SoftLightTerm(b.red, s.red), SoftLightTerm(b.green, s.green),
                         SoftLightTerm(b.blue, s.blue)};
    });
}

ArgbColor& BlendColorsHue(ArgbColor& out, const ArgbColor& backdrop, const ArgbColor& source)
{
    return CompositeColors(out, backdrop, source, [](const ArgbColor& b, const ArgbColor& s) {
        // A grey source has no hue, so the result is grey at the backdrop's luma with weights
        // 0.299, 0.587 and 0.114. A pure red backdrop gives 0.299 in every channel.
        if (s.red == s.green && s.green == s.blue) {
            const float luma = (b.green * 0.587f + b.red * 0.299f) + b.blue * 0.114f;
            return ArgbColor{0.0f, luma, luma, luma};
        }
        HlsColor hb, hs;
        RgbToHls(hb, b);
        RgbToHls(hs, s);
        // Otherwise the result keeps the backdrop's lightness and saturation and takes the
        // source's hue.
        hb.hue = hs.hue;
        ArgbColor rgb;
        return HlsToRgb(rgb, hb);
    });
}

ArgbColor& BlendColorsSaturation(ArgbColor& out, const ArgbColor& backdrop, const ArgbColor& source)
{
    return CompositeColors(out, backdrop, source, [](const ArgbColor& b, const ArgbColor& s) {
        HlsColor hb, hs;
        RgbToHls(hb, b);
        RgbToHls(hs, s);
        // The backdrop's hue and lightness are kept; only the saturation comes from the source. A
        // grey source gets no special case here.
        hb.saturation = hs.saturation;
        ArgbColor rgb;
        return HlsToRgb(rgb, hb);
    });
}

ArgbColor& BlendColorsLuminosity(ArgbColor& out, const ArgbColor& backdrop, const ArgbColor& source)
{
    return CompositeColors(out, backdrop, source, [](const ArgbColor& b, const ArgbColor& s) {
        HlsColor hb, hs;
        RgbToHls(hb, b);
        RgbToHls(hs, s);
        // The backdrop's hue and saturation are kept; the source's lightness is substituted.
        hb.lightness = hs.lightness;
        ArgbColor rgb;
        return HlsToRgb(rgb, hb);
    });
}

// Defines BlendName8, BlendName16 and BlendNameFloat for one mode. The float function writes
// through out and returns it, like the float bodies it wraps.
#define OMBRIX_DEFINE_BLEND(Name, Int8, Int16, FloatBody)                                   \
    PF_Pixel8 Blend##Name##8(const PF_Pixel8& b, const PF_Pixel8& s) { return Int8(b, s); }    \
    PF_Pixel16 Blend##Name##16(const PF_Pixel16& b, const PF_Pixel16& s) { return Int16(b, s); } \
    PF_PixelFloat& Blend##Name##Float(PF_PixelFloat& out, const PF_PixelFloat& b,            \
                                      const PF_PixelFloat& s)                                 \
    {                                                                                         \
        return FloatBody(out, b, s);                                                          \
    }

// The template ids are parenthesised so that their commas do not split the macro's arguments.
#define OMBRIX_DEFINE_TERM_BLEND(Name, Term)                                                  \
    OMBRIX_DEFINE_BLEND(Name, (CompositeInt<Depth8, Term>), (CompositeInt<Depth16, Term>),   \
                        CompositeFloat<Term>)

// Each line defines one mode's three functions; the tables below refer to them by these names.
OMBRIX_DEFINE_BLEND(Normal, NormalInt<Depth8>, NormalInt<Depth16>, NormalFloat)
OMBRIX_DEFINE_TERM_BLEND(Add, AddTerm)
OMBRIX_DEFINE_TERM_BLEND(Multiply, MultiplyTerm)
OMBRIX_DEFINE_TERM_BLEND(Screen, ScreenTerm)
OMBRIX_DEFINE_TERM_BLEND(Overlay, OverlayTerm)
OMBRIX_DEFINE_TERM_BLEND(HardLight, HardLightTerm)
OMBRIX_DEFINE_TERM_BLEND(ColorDodge, ColorDodgeTerm)
OMBRIX_DEFINE_TERM_BLEND(ColorBurn, ColorBurnTerm)
OMBRIX_DEFINE_TERM_BLEND(Darken, DarkenTerm)
OMBRIX_DEFINE_TERM_BLEND(Lighten, LightenTerm)
OMBRIX_DEFINE_TERM_BLEND(Difference, DifferenceTerm)
OMBRIX_DEFINE_TERM_BLEND(Exclusion, ExclusionTerm)
OMBRIX_DEFINE_BLEND(SoftLight, (ViaColorsInt<Depth8, BlendColorsSoftLight>),
                    (ViaColorsInt<Depth16, BlendColorsSoftLight>), SoftLightFloat)
OMBRIX_DEFINE_BLEND(Hue, (ViaColorsInt<Depth8, BlendColorsHue>),
                    (ViaColorsInt<Depth16, BlendColorsHue>), ClampedColorsFloat<BlendColorsHue>)
OMBRIX_DEFINE_BLEND(Saturation, (ViaColorsInt<Depth8, BlendColorsSaturation>),
                    (ViaColorsInt<Depth16, BlendColorsSaturation>),
                    ClampedColorsFloat<BlendColorsSaturation>)
OMBRIX_DEFINE_BLEND(Luminosity, (ViaColorsInt<Depth8, BlendColorsLuminosity>),
                    (ViaColorsInt<Depth16, BlendColorsLuminosity>),
                    ClampedColorsFloat<BlendColorsLuminosity>)
OMBRIX_DEFINE_BLEND(AlphaAdd, AlphaAddInt<Depth8>, AlphaAddInt<Depth16>, AlphaAddFloat)

#undef OMBRIX_DEFINE_TERM_BLEND
#undef OMBRIX_DEFINE_BLEND

namespace {

// Indexed by mode 2..17; everything else is Normal.
template <class Fn>
Fn SelectFrom(int32_t mode, Fn normal, const Fn (&table)[16])
{
    // The position in the table is mode - kBlendAdd, so kBlendAdd picks entry 0 (Add) and
    // kBlendAlphaAdd entry 15 (AlphaAdd). Modes outside that range, including None and Normal, get
    // the normal function.
    if (mode < kBlendAdd || mode > kBlendAlphaAdd) return normal;
    return table[mode - kBlendAdd];
}

// The order must match the modes' numbering from kBlendAdd on; swapping two entries silently maps
// one mode to the other's function.
#define OMBRIX_BLEND_TABLE(Suffix)                                                            \
    {BlendAdd##Suffix, BlendMultiply##Suffix, BlendScreen##Suffix, BlendOverlay##Suffix,      \
     BlendSoftLight##Suffix, BlendHardLight##Suffix, BlendColorDodge##Suffix,                 \
     BlendColorBurn##Suffix, BlendDarken##Suffix, BlendLighten##Suffix,                       \
     BlendDifference##Suffix, BlendExclusion##Suffix, BlendHue##Suffix,                       \
     BlendSaturation##Suffix, BlendLuminosity##Suffix, BlendAlphaAdd##Suffix}

const Blend8Fn kTable8[16] = OMBRIX_BLEND_TABLE(8);
const Blend16Fn kTable16[16] = OMBRIX_BLEND_TABLE(16);
const BlendFloatFn kTableFloat[16] = OMBRIX_BLEND_TABLE(Float);

#undef OMBRIX_BLEND_TABLE

}  // namespace

// Every mode yields a function here: unknown modes fall back to Normal, so the result is never
// null.
Blend8Fn SelectBlend8(int32_t mode) { return SelectFrom<Blend8Fn>(mode, BlendNormal8, kTable8); }
Blend16Fn SelectBlend16(int32_t mode) { return SelectFrom<Blend16Fn>(mode, BlendNormal16, kTable16); }
BlendFloatFn SelectBlendFloat(int32_t mode)
{
    return SelectFrom<BlendFloatFn>(mode, BlendNormalFloat, kTableFloat);
}

int32_t BlendModeFromPopup(TextureBlendItem item)
{
    // The items of "None|(-|Normal|(-|Add|...|Luminosity" in order; a
    // separator carries the mode of the item above it.
    static const int32_t kModes[kTextureBlendLuminosity] = {-1, 0,  0,  0,  2,  3,  4,  5,
                                                            6,  7,  7,  8,  9,  9,  10, 11,
                                                            12, 13, 13, 14, 15, 16};
    // Items outside the popup's range blend as Normal.
    if (item < kTextureBlendNone || item > kTextureBlendLuminosity) return kBlendNormal;
    // Position item - kTextureBlendNone indexes the list; its first entry, -1, belongs to None.
    // The list's highest value is 16, so this popup never yields mode 17.
    return kModes[item - kTextureBlendNone];
}

}  // namespace Ombrix
