// The gradient overlay's parameter table: one record per value the render
// reads, in render-record order, with the host index each parameter is added
// at, and the item texts of its popups.
#pragma once

#include <cstdint>

#include "framework/params.h"

namespace Ombrix::GradientOverlay {

inline constexpr uint32_t kGradientOverlayParamCount = 23;

// Constant-initialised at load, read-only afterwards.
extern const ParamSpec kGradientOverlayParamTable[kGradientOverlayParamCount];

// Positions of the records in the table (and of the render's values).
enum GradientOverlayRecord : uint32_t {
    kRecStyle = 0,
    kRecStartingPoint,
    kRecEndingPoint,
    kRecAlignWithBoundingBox,
    kRecMode,
    kRecStartingColor,
    kRecStartingOpacity,
    kRecMiddleColor,
    kRecMiddleOpacity,
    kRecEndingColor,
    kRecEndingOpacity,
    kRecSmoothness,
    kRecColor,
    kRecColorInPoint,
    kRecColorDuration,
    kRecOpacity,
    kRecOpacityInPoint,
    kRecOpacityDuration,
    kRecLayer,
    kRecGrdIndex,
    kRecReverse,
    kRecBlendingMode,
    kRecGlobalOpacity,
};

// Popup values (1-based items).
enum GradientStyle : int32_t { kStyleLinear = 1, kStyleRadial = 2, kStyleReflected = 3,
                               kStyleDiamond = 4 };
enum GradientMode : int32_t { kModeTwo = 1, kModeThree = 2, kModeInPointDuration = 3,
                              kModeLayer = 4, kModeGrdFile = 5 };

// Popup item texts, "|"-separated; "(-" is the host's separator item and
// counts as an item.
inline constexpr const char* kStyleItems = "Linear|Radial|Reflected|Diamond";
inline constexpr const char* kModeItems = "Two|Three|In Point/Duration|Layer|Grd File";
// The "Blending Mode" items are the overlays' shared list, kGradientBlendItems.

}  // namespace Ombrix::GradientOverlay
