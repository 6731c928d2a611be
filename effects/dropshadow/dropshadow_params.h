// The drop shadow's parameter table: one record per value the render reads,
// in render-record order, with the host index each parameter is added at,
// and the item texts of its popups.
#pragma once

#include <cstdint>

#include "framework/params.h"

namespace Ombrix::DropShadow {

inline constexpr uint32_t kDropShadowParamCount = 25;

// Constant-initialised at load, read-only afterwards.
extern const ParamSpec kDropShadowParamTable[kDropShadowParamCount];

// Positions of the records in the table (and of the render's values).
enum DropShadowRecord : uint32_t {
    kRecMode = 0,
    kRecTranslucentMode,
    kRecNeighbor,
    kRecThreshold,
    kRecThresholdSoftness,
    kRecCriterialOpacity,
    kRecDirection,
    kRecDistance,
    kRecSoftness,
    kRecColorType,
    kRecColor,
    kRecHue,
    kRecLightness,
    kRecSaturation,
    kRecOpacity,
    kRecTexture,
    kRecTexturePosition,
    kRecAlignWithBoundingBox,
    kRecTextureScale,
    kRecTextureRotation,
    kRecTextureOpacity,
    kRecTextureBlendingMode,
    kRecTextureWrap,
    kRecShadowOnly,
    kRecAltSource,
};

// Host indices the handlers work with (the index is also the parameter's id).
enum DropShadowHostIndex : int32_t {
    kHostMode = 1,
    kHostTranslucentMode = 2,
    kHostNeighbor = 3,
    kHostThreshold = 4,
    kHostThresholdSoftness = 5,
    kHostCriterialOpacity = 6,
    kHostColorGroup = 10,
    kHostColorType = 11,
    kHostColor = 12,
    kHostHue = 13,
    kHostLightness = 14,
    kHostSaturation = 15,
    kHostOpacity = 16,
    kHostColorGroupEnd = 17,
    kHostTextureGroup = 18,
    kHostTexture = 19,
    kHostTexturePosition = 20,
    kHostTextureWrap = 26,
    kHostTextureGroupEnd = 27,
    kHostShadowOnly = 28,
    kHostAltSource = 29,
};

// Parameters the host lists, the input layer included.
inline constexpr int32_t kDropShadowHostParamCount = 30;

// Popup values (1-based items).
enum ShadowMode : int32_t { kModeNormal = 1, kModeTranslucent = 2 };
enum ShadowColorType : int32_t { kColorTypeColor = 1, kColorTypeHls = 2 };

// Popup item texts, "|"-separated; "(-" is the host's separator item and
// counts as an item.
inline constexpr const char* kModeItems = "Normal|Translucent";
inline constexpr const char* kTranslucentModeItems = "Neighbor|Parts|Constant";
inline constexpr const char* kColorTypeItems = "Color|HLS";
inline constexpr const char* kTextureBlendingModeItems =
    "None|(-|Normal|(-|Add|Multiply|Screen|Overlay|Soft Light|Hard Light|(-|Color Dodge|"
    "Color Burn|(-|Darken|Lighten|Difference|Exclusion|(-|Hue|Saturation|Luminosity";
inline constexpr const char* kTextureWrapItems = "None|Edge|Repeat|Mirror";

}  // namespace Ombrix::DropShadow
