// The drop shadow's parameter list: one row per host parameter after the
// input layer, in host order. The record names, host-index names, static
// table and setup steps all come from it.
#pragma once

#include <cstdint>

#include "framework/param_list.h"
#include "framework/params.h"

namespace Ombrix::DropShadow {

// Popup item texts, "|"-separated; "(-" is the host's separator item and
// counts as an item.
inline constexpr const char* kModeItems = "Normal|Translucent";
inline constexpr const char* kTranslucentModeItems = "Neighbor|Parts|Constant";
inline constexpr const char* kColorTypeItems = "Color|HLS";
inline constexpr const char* kTextureBlendingModeItems =
    "None|(-|Normal|(-|Add|Multiply|Screen|Overlay|Soft Light|Hard Light|(-|Color Dodge|"
    "Color Burn|(-|Darken|Lighten|Difference|Exclusion|(-|Hue|Saturation|Luminosity";
inline constexpr const char* kTextureWrapItems = "None|Edge|Repeat|Mirror";

// Distance and Softness are plain pixel values; percentages show two
// decimals where they are thresholds, one elsewhere.
// clang-format off
#define OMBRIX_DROPSHADOW_PARAMS(PARAM, HOST_ONLY)                                                        \
    PARAM(Mode,                   1, kCollapsed, Popup("Mode", 2, kModeItems))                            \
    PARAM(TranslucentMode,        2, kCollapsed, Popup("Translucent Mode", 2, kTranslucentModeItems))     \
    PARAM(Neighbor,               3, kCollapsed, IntSlider("Neighbor", 5, 1, 1000, 1, 10))                \
    PARAM(Threshold,              4, kCollapsed, Percent("Threshold", 0.0, 2))                            \
    PARAM(ThresholdSoftness,      5, kCollapsed, Percent("Threshold Softness", 20.0, 2))                  \
    PARAM(CriterialOpacity,       6, kCollapsed, Percent("Criterial Opacity", 100.0, 1))                  \
    PARAM(Direction,              7, kCollapsed, Angle("Direction", 135.0))                               \
    PARAM(Distance,               8, kCollapsed, Float("Distance", 5.0, -30000.0, 30000.0, 0.0, 150.0, 1)) \
    PARAM(Softness,               9, kCollapsed, Float("Softness", 0.0, 0.0, 500.0, 0.0, 100.0, 1))       \
    HOST_ONLY(ColorGroup,        10, kCollapsed, GroupStart("Color"))                                     \
    PARAM(ColorType,             11, kCollapsed, Popup("Color Type", 1, kColorTypeItems))                 \
    PARAM(Color,                 12, kCollapsed, Color("Color", 0.0f, 0.0f, 0.0f))                        \
    PARAM(Hue,                   13, kCollapsed, Angle("Hue", 0.0))                                       \
    PARAM(Lightness,             14, kCollapsed, Percent("Lightness", 100.0, 1, 10000.0))                 \
    PARAM(Saturation,            15, kCollapsed, Percent("Saturation", 100.0, 1, 10000.0))                \
    PARAM(Opacity,               16, kCollapsed, Percent("Opacity", 100.0, 1, 10000.0))                   \
    HOST_ONLY(ColorGroupEnd,     17, kCollapsed, GroupEnd())                                              \
    HOST_ONLY(TextureGroup,      18, kCollapsed, GroupStart("Texture"))                                   \
    PARAM(Texture,               19, kCollapsed, Layer("Texture"))                                        \
    PARAM(TexturePosition,       20, kCollapsed, Point("Texture Position", 50.0, 50.0))                   \
    PARAM(AlignWithBoundingBox,  21, kNone,      Checkbox("Align with Bounding Box"))                     \
    PARAM(TextureScale,          22, kCollapsed, Percent("Texture Scale", 100.0, 1, 10000.0))             \
    PARAM(TextureRotation,       23, kCollapsed, Angle("Texture Rotation", 0.0))                          \
    PARAM(TextureOpacity,        24, kCollapsed, Percent("Texture Opacity", 100.0, 1))                    \
    PARAM(TextureBlendingMode,   25, kNone,      Popup("Texture Blending Mode", 3, kTextureBlendingModeItems)) \
    PARAM(TextureWrap,           26, kCollapsed, Popup("Texture Wrap", 3, kTextureWrapItems))             \
    HOST_ONLY(TextureGroupEnd,   27, kCollapsed, GroupEnd())                                              \
    PARAM(ShadowOnly,            28, kCollapsed, Checkbox("Shadow Only"))                                 \
    PARAM(AltSource,             29, kCollapsed, Layer("Alt Source"))
// clang-format on

inline constexpr auto kDropShadowParams = OMBRIX_PARAM_ROWS(OMBRIX_DROPSHADOW_PARAMS);
static_assert(ParamList::IndicesRise(kDropShadowParams));
static_assert(ParamList::KindsAgree(kDropShadowParams));

// Host indices (the index is also the parameter's id).
enum DropShadowHostIndex : int32_t {
    OMBRIX_DROPSHADOW_PARAMS(OMBRIX_PARAM_HOST_INDEX, OMBRIX_PARAM_HOST_INDEX)
};

// Positions of the records in the table (and of the render's values).
enum DropShadowRecord : uint32_t { OMBRIX_DROPSHADOW_PARAMS(OMBRIX_PARAM_RECORD, OMBRIX_PARAM_SKIP) };

// Parameters the host lists, the input layer included.
inline constexpr int32_t kDropShadowHostParamCount = int32_t(kDropShadowParams.size()) + 1;
inline constexpr uint32_t kDropShadowParamCount = ParamList::RecordCount(kDropShadowParams);

// Constant-initialised at load, read-only afterwards.
extern const ParamList::RecordTable<kDropShadowParamCount> kDropShadowRecordTable;
inline constexpr const ParamSpec (&kDropShadowParamTable)[kDropShadowParamCount] =
    kDropShadowRecordTable.specs;

// Popup values (1-based items).
enum ShadowMode : int32_t { kModeNormal = 1, kModeTranslucent = 2 };
enum ShadowColorType : int32_t { kColorTypeColor = 1, kColorTypeHls = 2 };

}  // namespace Ombrix::DropShadow
