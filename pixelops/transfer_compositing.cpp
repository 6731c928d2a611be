// Blend mode to host transfer mode, the popups' blend modes, and the two
// composites through the host's transfer_rect.
#include "pixelops/transfer_compositing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "framework/render/render_checks.h"

namespace Ombrix {

namespace {

// Indexed by blend mode + 1. "Color Dodge", "Color Burn" and "Difference"
// take the host's newer modes, their "Classic" items the older ones.
constexpr PF_TransferMode kTransferModes[33] = {
    PF_Xfer_NONE,                      // -1 None
    PF_Xfer_IN_FRONT,                  //  0 Normal
    PF_Xfer_DISSOLVE,                  //  1
    PF_Xfer_ADD,                       //  2 Add
    PF_Xfer_MULTIPLY,                  //  3 Multiply
    PF_Xfer_SCREEN,                    //  4 Screen
    PF_Xfer_OVERLAY,                   //  5 Overlay
    PF_Xfer_SOFT_LIGHT,                //  6 Soft Light
    PF_Xfer_HARD_LIGHT,                //  7 Hard Light
    PF_Xfer_COLOR_DODGE2,              //  8 Color Dodge
    PF_Xfer_COLOR_BURN2,               //  9 Color Burn
    PF_Xfer_DARKEN,                    // 10 Darken
    PF_Xfer_LIGHTEN,                   // 11 Lighten
    PF_Xfer_DIFFERENCE2,               // 12 Difference
    PF_Xfer_EXCLUSION,                 // 13 Exclusion
    PF_Xfer_HUE,                       // 14 Hue
    PF_Xfer_SATURATION,                // 15 Saturation
    PF_Xfer_LUMINOSITY,                // 16 Luminosity
    PF_Xfer_ALPHA_ADD,                 // 17 alpha add
    PF_Xfer_LINEAR_BURN,               // 18 Linear Burn
    PF_Xfer_COLOR_BURN,                // 19 Classic Color Burn
    PF_Xfer_LINEAR_DODGE,              // 20 Linear Dodge
    PF_Xfer_COLOR_DODGE,               // 21 Classic Color Dodge
    PF_Xfer_LINEAR_LIGHT,              // 22 Linear Light
    PF_Xfer_VIVID_LIGHT,               // 23 Vivid Light
    PF_Xfer_PIN_LIGHT,                 // 24 Pin Light
    PF_Xfer_HARD_MIX,                  // 25 Hard Mix
    PF_Xfer_DIFFERENCE,                // 26 Classic Difference
    PF_Xfer_COLOR,                     // 27 Color
    PF_Xfer_MULTIPLY_ALPHA,            // 28
    PF_Xfer_MULTIPLY_ALPHA_LUMA,       // 29
    PF_Xfer_MULTIPLY_NOT_ALPHA,        // 30
    PF_Xfer_MULTIPLY_NOT_ALPHA_LUMA,   // 31
};

// "Composite Blending Mode", item by item; the other two popups are this
// list with "None" (and, for the pattern, a separator) in front.
constexpr int32_t kCompositeItemModes[31] = {
    0,                                      // Normal
    10, 10, 3, 18, 9, 19,                   // (- Darken Multiply Linear Burn Color Burn Classic
    2, 2, 11, 4, 20, 8, 21,                 // (- Add Lighten Screen Linear Dodge Color Dodge Classic
    5, 5, 6, 7, 22, 23, 24, 25,             // (- Overlay Soft Hard Linear Vivid Pin Hard Mix
    12, 12, 26, 13,                         // (- Difference Classic Difference Exclusion
    14, 14, 15, 27, 16,                     // (- Hue Saturation Color Luminosity
};

int32_t CompositeItemMode(int32_t item)
{
    if (item < kCompositeBlendNormal || item > int32_t(std::size(kCompositeItemModes))) return 0;
    return kCompositeItemModes[item - kCompositeBlendNormal];
}

// Opacity held to 0..1; NaN composites nothing.
double HeldOpacity(double opacity)
{
    if (!(opacity > 0.0)) return 0.0;
    return opacity < 1.0 ? opacity : 1.0;
}

}  // namespace


PF_TransferMode BlendIndexToTransferMode(int32_t index)
{
    return kTransferModes[index];
}

PF_TransferMode TransferModeOf(int32_t blend_mode)
{
    if (blend_mode < kFirstBlendMode || blend_mode > kLastBlendMode) return PF_Xfer_IN_FRONT;
    return BlendIndexToTransferMode(blend_mode + 1);
}

PF_CompositeMode MakeCompositeMode(int32_t blend_mode, double opacity, bool rgb_only)
{
    const double o = HeldOpacity(opacity);
    PF_CompositeMode mode{};
    mode.xfer = TransferModeOf(blend_mode);
    mode.rand_seed = 0;
    mode.opacity = A_u_char(o * 255.0);
    mode.rgb_only = rgb_only ? 1 : 0;
    mode.opacitySu = A_u_short(o * 32768.0);
    return mode;
}

namespace {

// Cuts rect (in the source) and its landing point (in the destination) to
// what lies inside both worlds, keeping pixel correspondence.
PF_Rect ClipToWorlds(const PixelRect& rect, const PF_EffectWorld& src, const PF_EffectWorld& dst,
                     int32_t& dest_x, int32_t& dest_y)
{
    int64_t sx = rect.left, sy = rect.top, dx = dest_x, dy = dest_y;
    int64_t w = int64_t(rect.right) - rect.left, h = int64_t(rect.bottom) - rect.top;
    const auto cut_start = [](int64_t& s, int64_t& d, int64_t& n) {
        const int64_t shift = std::max<int64_t>({0, -s, -d});
        s += shift;
        d += shift;
        n -= shift;
    };
    cut_start(sx, dx, w);
    cut_start(sy, dy, h);
    w = std::min({w, int64_t(src.width) - sx, int64_t(dst.width) - dx});
    h = std::min({h, int64_t(src.height) - sy, int64_t(dst.height) - dy});
    if (w <= 0 || h <= 0) return PF_Rect{0, 0, 0, 0};
    dest_x = int32_t(dx);
    dest_y = int32_t(dy);
    return PF_Rect{A_long(sx), A_long(sy), A_long(sx + w), A_long(sy + h)};
}

PF_Err Transfer(PF_InData* in_data, const SharedWorld& source, const SharedWorld& destination,
                const PixelRect& rect, int32_t dest_x, int32_t dest_y, const PF_CompositeMode& mode)
{
    PF_EffectWorld* src = source.world();
    PF_EffectWorld* dst = destination.world();
    if (!HasPixelData(src) || !HasPixelData(dst)) return PF_Err_BAD_CALLBACK_PARAM;
    const PF_Rect host_rect = ClipToWorlds(rect, *src, *dst, dest_x, dest_y);
    return in_data->utils->transfer_rect(in_data->effect_ref, PF_Quality_HI, PF_MF_Alpha_STRAIGHT,
                                         PF_Field_FRAME, &host_rect, src, &mode, nullptr, dest_x,
                                         dest_y, dst);
}

}  // namespace

PF_Err CompositeWithTransferMode(PF_InData* in_data, const SharedWorld& source,
                                 const SharedWorld& destination, const PixelRect* rect,
                                 int32_t dest_x, int32_t dest_y, int32_t blend_mode,
                                 double opacity, bool rgb_only)
{
    if (!rect) return PF_Err_BAD_CALLBACK_PARAM;
    return Transfer(in_data, source, destination, *rect, dest_x, dest_y,
                    MakeCompositeMode(blend_mode, opacity, rgb_only));
}

PF_Err CompositeWholeWorld(PF_InData* in_data, const SharedWorld& source,
                           const SharedWorld& destination, int32_t blend_mode)
{
    const PF_EffectWorld* src = source.world();
    const PixelRect rect = src ? PixelRect{0, 0, src->width, src->height} : PixelRect{0, 0, 0, 0};
    return Transfer(in_data, source, destination, rect, 0, 0,
                    MakeCompositeMode(blend_mode, 1.0, false));
}

int32_t PatternBlendItemToIndex(int32_t item)
{
    // Checked before the shift to the composite list, which a value near the
    // integer's limit would overflow.
    if (item < kPatternBlendNone ||
        item > kPatternBlendSeparator + int32_t(std::size(kCompositeItemModes)))
        return 0;
    if (item == kPatternBlendNone) return -1;
    if (item == kPatternBlendSeparator) return 0;   // it goes with Normal
    return CompositeItemMode(item - kPatternBlendSeparator);
}

int32_t CompositeBlendItemToIndex(int32_t item)
{
    return CompositeItemMode(item);
}

int32_t BlendItemToIndex(int32_t item)
{
    if (item < kGradientBlendNone ||
        item > kGradientBlendNone + int32_t(std::size(kCompositeItemModes)))
        return 0;
    if (item == kGradientBlendNone) return -1;
    return CompositeItemMode(item - kGradientBlendNone);
}

}  // namespace Ombrix
