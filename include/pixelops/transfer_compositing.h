// Compositing through the host's transfer function: the overlays draw their
// pattern or gradient into a world of its own and hand it to the host, which
// blends it onto the output by one of its transfer modes. Shared by the
// pattern overlay and the gradient overlay.
#pragma once

#include <cstdint>

#include "host_sdk.h"
#include "framework/pixels/pixel.h"
#include "framework/pixels/worlds.h"

namespace Ombrix {

// Blend modes that only the host blends (the values below 18 are the pixel
// operations' own, see pixelops/blend.h); 28 to 31 have no popup item.
enum OverlayBlendMode : int32_t {
    kBlendLinearBurn = 18,
    kBlendClassicColorBurn = 19,
    kBlendLinearDodge = 20,
    kBlendClassicColorDodge = 21,
    kBlendLinearLight = 22,
    kBlendVividLight = 23,
    kBlendPinLight = 24,
    kBlendHardMix = 25,
    kBlendClassicDifference = 26,
    kBlendColor = 27,
};

inline constexpr int32_t kFirstBlendMode = -1;
inline constexpr int32_t kLastBlendMode = 31;

// Host transfer mode of blend mode index - 1, for index 0..32. A plain table
// look-up: callers check the range (or use TransferModeOf).
PF_TransferMode BlendIndexToTransferMode(int32_t index);

// Transfer mode of any blend mode; values outside -1..31 composite as Normal.
PF_TransferMode TransferModeOf(int32_t blend_mode);

// The host's composite record for an opacity in 0..1 (NaN counts as 0, values
// outside are held to the range): 8-bit opacity trunc(o x 255), deep opacity
// trunc(o x 32768), random seed 0.
PF_CompositeMode MakeCompositeMode(int32_t blend_mode, double opacity, bool rgb_only);

// Composites rect of source onto destination with the rectangle's top left
// at (dest_x, dest_y). The rectangle is first cut to what lies inside both
// worlds (an empty remainder is handed on as {0, 0, 0, 0}); a holder without
// a world, or a world without pixels, gives PF_Err_BAD_CALLBACK_PARAM and
// nothing is asked of the host. Otherwise returns the host's answer.
PF_Err CompositeWithTransferMode(PF_InData* in_data, const SharedWorld& source,
                                 const SharedWorld& destination, const PixelRect* rect,
                                 int32_t dest_x, int32_t dest_y, int32_t blend_mode,
                                 double opacity, bool rgb_only);

// The whole source world onto the destination at (0, 0), full opacity.
PF_Err CompositeWholeWorld(PF_InData* in_data, const SharedWorld& source,
                           const SharedWorld& destination, int32_t blend_mode);

// Blend mode of a 1-based popup item. Separators ("(-") give the mode of the
// item after them; items outside the list give Normal.
int32_t PatternBlendItemToIndex(int32_t item);     // pattern "Blending Mode", 33 items
int32_t CompositeBlendItemToIndex(int32_t item);   // "Composite Blending Mode", 31 items
int32_t BlendItemToIndex(int32_t item);            // gradient overlay's mode, 32 items

// Popup item lists, items joined with '|'. Constant expressions, so that
// the effects' parameter lists can check them at compile time.
#define OMBRIX_COMPOSITE_ITEMS                                                               \
    "Normal|(-|Darken|Multiply|Linear Burn|Color Burn|Classic Color Burn|(-|Add|Lighten|"     \
    "Screen|Linear Dodge|Color Dodge|Classic Color Dodge|(-|Overlay|Soft Light|Hard Light|"   \
    "Linear Light|Vivid Light|Pin Light|Hard Mix|(-|Difference|Classic Difference|Exclusion|" \
    "(-|Hue|Saturation|Color|Luminosity"

inline constexpr char kCompositeBlendItems[] = OMBRIX_COMPOSITE_ITEMS;
inline constexpr char kPatternBlendItems[] = "None|(-|" OMBRIX_COMPOSITE_ITEMS;
inline constexpr char kGradientBlendItems[] = "None|" OMBRIX_COMPOSITE_ITEMS;

#undef OMBRIX_COMPOSITE_ITEMS

// Values (1-based items) of the popups with those lists; the item-to-index
// functions above turn them into blend modes.
enum CompositeBlendItem : int32_t { kCompositeBlendNormal = 1 };
enum PatternBlendItem : int32_t { kPatternBlendNone = 1, kPatternBlendSeparator = 2,
                                  kPatternBlendNormal = 3 };
enum GradientBlendItem : int32_t { kGradientBlendNone = 1, kGradientBlendOverlay = 17 };

}  // namespace Ombrix
