// The drop shadow's parameter list: one row per host parameter after the
// input layer, in host order. The record names, host-index names, static
// table and setup steps all come from it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/params/param_list.h"
#include "framework/params/param_values.h"
#include "framework/params/params.h"
#include "pixelops/hls_params.h"
#include "pixelops/texture_params.h"
#include "pixelops/translucent_params.h"

namespace Ombrix::DropShadow {

// Popup item texts, "|"-separated.
inline constexpr const char* kColorTypeItems = "Color|HLS";

// Popup values (1-based items).
enum ShadowColorType : int32_t { kColorTypeColor = 1, kColorTypeHls = 2 };

// Distance and Softness are plain pixel values; percentages show two
// decimals where they are thresholds, one elsewhere.
// clang-format off
#define OMBRIX_DROPSHADOW_PARAMS(PARAM, HOST_ONLY)                                                        \
    OMBRIX_TRANSLUCENT_PARAMS(PARAM, HOST_ONLY, 1, "Threshold", "Threshold Softness", kTranslucentParts, 5) \
    PARAM(Direction,              7, kCollapsed, Angle("Direction", 135.0))                               \
    PARAM(Distance,               8, kCollapsed, Float("Distance", 5.0, -30000.0, 30000.0, 0.0, 150.0, 1)) \
    PARAM(Softness,               9, kCollapsed, Float("Softness", 0.0, 0.0, 500.0, 0.0, 100.0, 1))       \
    HOST_ONLY(ColorGroup,        10, kCollapsed, GroupStart("Color"))                                     \
    PARAM(ColorType,             11, kCollapsed, Popup("Color Type", kColorTypeColor, kColorTypeItems))   \
    PARAM(Color,                 12, kCollapsed, Color("Color", 0.0f, 0.0f, 0.0f))                        \
    OMBRIX_HLS_PARAMS(PARAM, HOST_ONLY, 13, kCollapsed, 100.0)                                            \
    PARAM(Opacity,               16, kCollapsed, Percent("Opacity", 100.0, 1, 10000.0))                   \
    HOST_ONLY(ColorGroupEnd,     17, kCollapsed, GroupEnd())                                              \
    OMBRIX_TEXTURE_PARAMS(PARAM, HOST_ONLY, 18)                                                           \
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

// The render's and the UI commands' typed values.
OMBRIX_PARAM_VALUES(OMBRIX_DROPSHADOW_PARAMS, DropShadowValues)

// The shadow's own values in the units the render works in, taken once per
// render: lengths in output pixels, the angle in radians, the opacity as a
// fraction. The displacement is a position on the layer, so each of its
// components follows its own axis's factor (a custom resolution reduces
// the two apart); the softness is one radius and takes the horizontal one.
struct DropShadowUnits {
    double direction;    // "Direction", radians
    double distance_x;   // "Distance" x horizontal downsample factor
    double distance_y;   // "Distance" x vertical downsample factor
    double softness;     // "Softness" x horizontal downsample factor
    float opacity;       // "Opacity" 0..

    // The farthest the displacement carries a pixel along either axis.
    double LongestDistance() const;
};

inline DropShadowUnits DropShadowUnitsOf(const DropShadowValues& values, double downsample_x,
                                         double downsample_y)
{
    return {values.Direction * 0.017453292519943295, values.Distance * downsample_x,
            values.Distance * downsample_y, values.Softness * downsample_x,
            float(values.Opacity * 0.01)};
}

inline double DropShadowUnits::LongestDistance() const
{
    return std::max(std::fabs(distance_x), std::fabs(distance_y));
}

}  // namespace Ombrix::DropShadow
