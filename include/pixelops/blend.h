// Blend modes of the stroke's and the drop shadow's own pixel code: the mode
// numbers, the texture popup's mapping, and one blend function per mode and
// pixel depth. Every function takes the backdrop (lower pixel) first and the
// source (upper pixel) second.
#pragma once

#include <cstdint>

#include "framework/pixels/pixel.h"
#include "pixelops/texture_items.h"

namespace Ombrix {

// Values 18 and above belong to the overlays' transfer modes and blend as
// Normal here; 1 has no popup item and blends as Normal too.
enum BlendMode : int32_t {
    kBlendNone = -1,
    kBlendNormal = 0,
    kBlendAdd = 2,
    kBlendMultiply = 3,
    kBlendScreen = 4,
    kBlendOverlay = 5,
    kBlendSoftLight = 6,
    kBlendHardLight = 7,
    kBlendColorDodge = 8,
    kBlendColorBurn = 9,
    kBlendDarken = 10,
    kBlendLighten = 11,
    kBlendDifference = 12,
    kBlendExclusion = 13,
    kBlendHue = 14,
    kBlendSaturation = 15,
    kBlendLuminosity = 16,
    kBlendAlphaAdd = 17,
};

// Item (counted from 1) of "None|(-|Normal|(-|Add|...|Luminosity"; a
// separator maps to the mode above it, any unknown item to Normal.
int32_t BlendModeFromPopup(TextureBlendItem item);

using Blend8Fn = PF_Pixel8 (*)(const PF_Pixel8& backdrop, const PF_Pixel8& source);
using Blend16Fn = PF_Pixel16 (*)(const PF_Pixel16& backdrop, const PF_Pixel16& source);
// The float members write into out, which may be the backdrop or the source.
using BlendFloatFn = PF_PixelFloat& (*)(PF_PixelFloat& out, const PF_PixelFloat& backdrop,
                                        const PF_PixelFloat& source);

#define OMBRIX_DECLARE_BLEND(Name)                                                         \
    PF_Pixel8 Blend##Name##8(const PF_Pixel8& backdrop, const PF_Pixel8& source);          \
    PF_Pixel16 Blend##Name##16(const PF_Pixel16& backdrop, const PF_Pixel16& source);      \
    PF_PixelFloat& Blend##Name##Float(PF_PixelFloat& out, const PF_PixelFloat& backdrop,   \
                                      const PF_PixelFloat& source);

OMBRIX_DECLARE_BLEND(Normal)
OMBRIX_DECLARE_BLEND(Add)
OMBRIX_DECLARE_BLEND(Multiply)
OMBRIX_DECLARE_BLEND(Screen)
OMBRIX_DECLARE_BLEND(Overlay)
OMBRIX_DECLARE_BLEND(SoftLight)
OMBRIX_DECLARE_BLEND(HardLight)
OMBRIX_DECLARE_BLEND(ColorDodge)
OMBRIX_DECLARE_BLEND(ColorBurn)
OMBRIX_DECLARE_BLEND(Darken)
OMBRIX_DECLARE_BLEND(Lighten)
OMBRIX_DECLARE_BLEND(Difference)
OMBRIX_DECLARE_BLEND(Exclusion)
OMBRIX_DECLARE_BLEND(Hue)
OMBRIX_DECLARE_BLEND(Saturation)
OMBRIX_DECLARE_BLEND(Luminosity)
OMBRIX_DECLARE_BLEND(AlphaAdd)

#undef OMBRIX_DECLARE_BLEND

// Depth-independent colour kernels in single precision; out may alias either
// operand.
ArgbColor& BlendColorsSoftLight(ArgbColor& out, const ArgbColor& backdrop, const ArgbColor& source);
ArgbColor& BlendColorsHue(ArgbColor& out, const ArgbColor& backdrop, const ArgbColor& source);
ArgbColor& BlendColorsSaturation(ArgbColor& out, const ArgbColor& backdrop,
                                 const ArgbColor& source);
ArgbColor& BlendColorsLuminosity(ArgbColor& out, const ArgbColor& backdrop,
                                 const ArgbColor& source);

// The function of a mode: 2..17 their own member, everything else Normal.
// Chosen once per render, never per pixel.
Blend8Fn SelectBlend8(int32_t mode);
Blend16Fn SelectBlend16(int32_t mode);
BlendFloatFn SelectBlendFloat(int32_t mode);

// Blend functions by depth traits, for bodies written once over the depths.
template <class Traits> struct BlendFnOf;
template <> struct BlendFnOf<Depth8> {
    using Fn = Blend8Fn;
    static Fn Select(int32_t mode) { return SelectBlend8(mode); }
    static void Apply(Fn fn, PF_Pixel8& pixel, const PF_Pixel8& source) { pixel = fn(pixel, source); }
};
template <> struct BlendFnOf<Depth16> {
    using Fn = Blend16Fn;
    static Fn Select(int32_t mode) { return SelectBlend16(mode); }
    static void Apply(Fn fn, PF_Pixel16& pixel, const PF_Pixel16& source) { pixel = fn(pixel, source); }
};
template <> struct BlendFnOf<DepthFloat> {
    using Fn = BlendFloatFn;
    static Fn Select(int32_t mode) { return SelectBlendFloat(mode); }
    static void Apply(Fn fn, PF_PixelFloat& pixel, const PF_PixelFloat& source) { fn(pixel, pixel, source); }
};

}  // namespace Ombrix
