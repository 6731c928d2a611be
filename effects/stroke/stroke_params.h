// The stroke's parameter table: one record per value the render reads, in
// render-record order, with the host index each parameter is added at, and
// the item texts of its popups.
#pragma once

#include <cstdint>

#include "framework/params.h"

namespace Ombrix::Stroke {

inline constexpr uint32_t kStrokeParamCount = 32;

// Constant-initialised at load, read-only afterwards.
extern const ParamSpec kStrokeParamTable[kStrokeParamCount];

// Positions of the records in the table (and of the render's values).
enum StrokeRecord : uint32_t {
    kRecMode = 0,
    kRecTranslucentMode,
    kRecNeighbor,
    kRecTranslucentThreshold,
    kRecTranslucentThresholdSoftness,
    kRecCriterialOpacity,
    kRecSize,
    kRecThreshold,
    kRecColorType,
    kRecGradient,
    kRecColor,
    kRecHue,
    kRecLightness,
    kRecSaturation,
    kRecColorInPoint,
    kRecColorDuration,
    kRecOpacity,
    kRecOpacityInPoint,
    kRecOpacityDuration,
    kRecGradientLayer,
    kRecGrdIndex,
    kRecReverse,
    kRecTexture,
    kRecTexturePosition,
    kRecAlignWithBoundingBox,
    kRecTextureScale,
    kRecTextureRotation,
    kRecTextureOpacity,
    kRecTextureBlendingMode,
    kRecTextureWrap,
    kRecStrokeOnly,
    kRecAltSource,
};

// Popup item texts, "|"-separated; "(-" is the host's separator item and
// counts as an item.
inline constexpr const char* kModeItems = "Normal|Translucent";
inline constexpr const char* kTranslucentModeItems = "Neighbor|Parts|Constant";
inline constexpr const char* kColorTypeItems = "Color|HLS|Layer|Grd File";
inline constexpr const char* kTextureBlendingModeItems =
    "None|(-|Normal|(-|Add|Multiply|Screen|Overlay|Soft Light|Hard Light|(-|Color Dodge|"
    "Color Burn|(-|Darken|Lighten|Difference|Exclusion|(-|Hue|Saturation|Luminosity";
inline constexpr const char* kTextureWrapItems = "None|Edge|Repeat|Mirror";

}  // namespace Ombrix::Stroke
