// The stroke's parameter list: one row per host parameter after the input
// layer, in host order. The record names, host-index names, static table
// and setup steps all come from it.
#pragma once

#include <cstdint>

#include "framework/param_list.h"
#include "framework/params.h"

namespace Ombrix::Stroke {

// Popup item texts, "|"-separated; "(-" is the host's separator item and
// counts as an item.
inline constexpr const char* kModeItems = "Normal|Translucent";
inline constexpr const char* kTranslucentModeItems = "Neighbor|Parts|Constant";
inline constexpr const char* kColorTypeItems = "Color|HLS|Layer|Grd File";
inline constexpr const char* kTextureBlendingModeItems =
    "None|(-|Normal|(-|Add|Multiply|Screen|Overlay|Soft Light|Hard Light|(-|Color Dodge|"
    "Color Burn|(-|Darken|Lighten|Difference|Exclusion|(-|Hue|Saturation|Luminosity";
inline constexpr const char* kTextureWrapItems = "None|Edge|Repeat|Mirror";
inline constexpr const char* kGrdFileParamName = "Grd File(.grd)";

// Percentages show two decimals where they are thresholds, one elsewhere.
// The colour settings are supervised: they show and hide one another.
// clang-format off
#define OMBRIX_STROKE_PARAMS(PARAM, HOST_ONLY)                                                            \
    PARAM(Mode,                          1, kCollapsed,   Popup("Mode", 2, kModeItems))                   \
    PARAM(TranslucentMode,               2, kCollapsed,   Popup("Translucent Mode", 1, kTranslucentModeItems)) \
    PARAM(Neighbor,                      3, kCollapsed,   IntSlider("Neighbor", 3, 1, 1000, 1, 10))       \
    PARAM(TranslucentThreshold,          4, kCollapsed,   Percent("Translucent Threshold", 0.0, 2))       \
    PARAM(TranslucentThresholdSoftness,  5, kCollapsed,   Percent("Translucent Threshold Softness", 20.0, 2)) \
    PARAM(CriterialOpacity,              6, kCollapsed,   Percent("Criterial Opacity", 100.0, 1))         \
    PARAM(Size,                          7, kCollapsed,   Float("Size", 3.0, 0.0, 10000.0, 1.0, 50.0, 1)) \
    PARAM(Threshold,                     8, kCollapsed,   Percent("Threshold", 0.0, 2))                   \
    HOST_ONLY(ColorGroup,                9, kCollapsed,   GroupStart("Color"))                            \
    PARAM(ColorType,                    10, kCollapsed,   Popup("Color Type", 1, kColorTypeItems))        \
    PARAM(Gradient,                     11, kSupervised,  Checkbox("Gradient"))                           \
    PARAM(Color,                        12, kSupervised,  Color("Color", 1.0f, 0.0f, 0.0f))               \
    PARAM(Hue,                          13, kSupervised,  Angle("Hue"))                                   \
    PARAM(Lightness,                    14, kSupervised,  Percent("Lightness", 100.0, 1, 10000.0))        \
    PARAM(Saturation,                   15, kSupervised,  Percent("Saturation", 100.0, 1, 10000.0))       \
    PARAM(ColorInPoint,                 16, kSupervised,  Seconds("Color In Point (sec)", 0.0))           \
    PARAM(ColorDuration,                17, kSupervised,  Seconds("Color Duration (sec)", 1.0))           \
    PARAM(Opacity,                      18, kSupervised,  Percent("Opacity", 100.0, 1))                   \
    PARAM(OpacityInPoint,               19, kSupervised,  Seconds("Opacity In Point (sec)", 0.0))         \
    PARAM(OpacityDuration,              20, kSupervised,  Seconds("Opacity Duration (sec)", 1.0))         \
    PARAM(GradientLayer,                21, kSupervised,  Layer("Gradient Layer"))                        \
    HOST_ONLY(GrdFile,                  22, kFixedInTime, FilePath(kGrdFileParamName))                    \
    PARAM(GrdIndex,                     23, kCollapsed,   IntSlider("Grd Index", 0, 0, 10000, 0, 10))     \
    PARAM(Reverse,                      24, kCollapsed,   Checkbox("Reverse"))                            \
    HOST_ONLY(ColorGroupEnd,            25, kCollapsed,   GroupEnd())                                     \
    HOST_ONLY(TextureGroup,             26, kCollapsed,   GroupStart("Texture"))                          \
    PARAM(Texture,                      27, kCollapsed,   Layer("Texture"))                               \
    PARAM(TexturePosition,              28, kCollapsed,   Point("Texture Position", 50.0, 50.0))          \
    PARAM(AlignWithBoundingBox,         29, kNone,        Checkbox("Align with Bounding Box"))            \
    PARAM(TextureScale,                 30, kCollapsed,   Percent("Texture Scale", 100.0, 1, 10000.0))    \
    PARAM(TextureRotation,              31, kCollapsed,   Angle("Texture Rotation"))                      \
    PARAM(TextureOpacity,               32, kCollapsed,   Percent("Texture Opacity", 100.0, 1))           \
    PARAM(TextureBlendingMode,          33, kNone,        Popup("Texture Blending Mode", 3, kTextureBlendingModeItems)) \
    PARAM(TextureWrap,                  34, kCollapsed,   Popup("Texture Wrap", 3, kTextureWrapItems))    \
    HOST_ONLY(TextureGroupEnd,          35, kCollapsed,   GroupEnd())                                     \
    PARAM(StrokeOnly,                   36, kCollapsed,   Checkbox("Stroke Only"))                        \
    PARAM(AltSource,                    37, kCollapsed,   Layer("Alt Source"))
// clang-format on

inline constexpr auto kStrokeParams = OMBRIX_PARAM_ROWS(OMBRIX_STROKE_PARAMS);
static_assert(ParamList::IndicesRise(kStrokeParams));
static_assert(ParamList::KindsAgree(kStrokeParams));

// Host indices (the index is also the parameter's id).
enum StrokeHostIndex : int32_t { OMBRIX_STROKE_PARAMS(OMBRIX_PARAM_HOST_INDEX, OMBRIX_PARAM_HOST_INDEX) };

// Positions of the records in the table (and of the render's values).
enum StrokeRecord : uint32_t { OMBRIX_STROKE_PARAMS(OMBRIX_PARAM_RECORD, OMBRIX_PARAM_SKIP) };

// Parameters the host lists, the input layer included.
inline constexpr int32_t kStrokeHostParamCount = int32_t(kStrokeParams.size()) + 1;
inline constexpr uint32_t kStrokeParamCount = ParamList::RecordCount(kStrokeParams);

// Constant-initialised at load, read-only afterwards.
extern const ParamList::RecordTable<kStrokeParamCount> kStrokeRecordTable;
inline constexpr const ParamSpec (&kStrokeParamTable)[kStrokeParamCount] = kStrokeRecordTable.specs;

}  // namespace Ombrix::Stroke
