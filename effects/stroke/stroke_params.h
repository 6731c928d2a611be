// The stroke's parameter list: one row per host parameter after the input
// layer, in host order. The record names, host-index names, static table
// and setup steps all come from it.
#pragma once

#include <cstdint>

#include "framework/params/param_list.h"
#include "framework/params/param_values.h"
#include "framework/params/params.h"
#include "pixelops/hls_params.h"
#include "pixelops/texture_params.h"
#include "pixelops/translucent_params.h"

namespace Ombrix::Stroke {

// Popup item texts, "|"-separated.
inline constexpr const char* kColorTypeItems = "Color|HLS|Layer|Grd File";
inline constexpr const char* kGrdFileParamName = "Grd File(.grd)";

// Popup values (1-based items).
enum StrokeColorType : int32_t { kColorTypeColor = 1, kColorTypeHls = 2, kColorTypeLayer = 3,
                                 kColorTypeGrdFile = 4 };

// Percentages show two decimals where they are thresholds, one elsewhere.
// The colour settings are supervised: they show and hide one another.
// clang-format off
#define OMBRIX_STROKE_PARAMS(PARAM, HOST_ONLY)                                                            \
    OMBRIX_TRANSLUCENT_PARAMS(PARAM, HOST_ONLY, 1, "Translucent Threshold",                               \
                              "Translucent Threshold Softness", kTranslucentNeighbor, 3)                  \
    PARAM(Size,                          7, kCollapsed,   Float("Size", 3.0, 0.0, 10000.0, 1.0, 50.0, 1)) \
    PARAM(Threshold,                     8, kCollapsed,   Percent("Threshold", 0.0, 2))                   \
    HOST_ONLY(ColorGroup,                9, kCollapsed,   GroupStart("Color"))                            \
    PARAM(ColorType,                    10, kCollapsed,   Popup("Color Type", kColorTypeColor, kColorTypeItems)) \
    PARAM(Gradient,                     11, kSupervised,  Checkbox("Gradient"))                           \
    PARAM(Color,                        12, kSupervised,  Color("Color", 1.0f, 0.0f, 0.0f))               \
    OMBRIX_HLS_PARAMS(PARAM, HOST_ONLY, 13, kSupervised, 100.0)                                           \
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
    OMBRIX_TEXTURE_PARAMS(PARAM, HOST_ONLY, 26)                                                           \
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

// The render's and the UI commands' typed values.
OMBRIX_PARAM_VALUES(OMBRIX_STROKE_PARAMS, StrokeValues)

// The stroke's own values in the units the render works in, taken once per
// render: the size in output pixels, percentages as fractions.
struct StrokeUnits {
    double size;        // "Size" x horizontal downsample factor
    double threshold;   // "Threshold": alpha level 0..1
    float opacity;      // "Opacity": 0..1
};

inline StrokeUnits StrokeUnitsOf(const StrokeValues& values, double downsample_x)
{
    return {values.Size * downsample_x, values.Threshold * 0.01, float(values.Opacity * 0.01)};
}

}  // namespace Ombrix::Stroke
