// The gradient overlay's parameter list: one row per host parameter after
// the input layer, in host order. The record names, host-index names, static
// table and setup steps all come from it.
#pragma once

#include <cstdint>

#include "framework/params/param_list.h"
#include "framework/params/param_values.h"
#include "framework/params/params.h"
#include "pixelops/transfer_compositing.h"

namespace Ombrix::GradientOverlay {

// Popup item texts, "|"-separated; "(-" is the host's separator item and
// counts as an item.
inline constexpr const char* kStyleItems = "Linear|Radial|Reflected|Diamond";
inline constexpr const char* kModeItems = "Two|Three|In Point/Duration|Layer|Grd File";
inline constexpr const char* kGrdFileParamName = "Grd File(.grd)";

// Popup values (1-based items).
enum GradientStyle : int32_t { kStyleLinear = 1, kStyleRadial = 2, kStyleReflected = 3,
                               kStyleDiamond = 4 };
enum GradientMode : int32_t { kModeTwo = 1, kModeThree = 2, kModeInPointDuration = 3,
                              kModeLayer = 4, kModeGrdFile = 5 };

// Percent sliders show one decimal. The mode shows and hides the colour
// settings, which are supervised for that.
// "Blending Mode" uses the overlays' shared list of 32 items.
// clang-format off
#define OMBRIX_GRADIENTOVERLAY_PARAMS(PARAM, HOST_ONLY)                                                   \
    PARAM(Style,                  1, kNone,        Popup("Style", kStyleLinear, kStyleItems))             \
    PARAM(StartingPoint,          2, kNone,        Point("Starting Point", 50.0, 0.0))                    \
    PARAM(EndingPoint,            3, kNone,        Point("Ending Point", 50.0, 100.0))                    \
    PARAM(AlignWithBoundingBox,   4, kNone,        Checkbox("Align with Bounding Box"))                   \
    PARAM(Mode,                   5, kSupervised,  Popup("Mode", kModeTwo, kModeItems))                   \
    PARAM(StartingColor,          6, kCollapsed,   Color("Starting Color", 1.0f, 0.0f, 0.0f))             \
    PARAM(StartingOpacity,        7, kCollapsed,   Percent("Starting Opacity", 100.0, 1))                 \
    PARAM(MiddleColor,            8, kCollapsed,   Color("Middle Color", 1.0f, 1.0f, 0.0f))               \
    PARAM(MiddleOpacity,          9, kCollapsed,   Percent("Middle Opacity", 100.0, 1))                   \
    PARAM(EndingColor,           10, kCollapsed,   Color("Ending Color", 1.0f, 1.0f, 1.0f))               \
    PARAM(EndingOpacity,         11, kCollapsed,   Percent("Ending Opacity", 100.0, 1))                   \
    PARAM(Smoothness,            12, kSupervised,  Percent("Smoothness", 100.0, 1))                       \
    PARAM(Color,                 13, kSupervised,  Color("Color", 1.0f, 0.0f, 0.0f))                      \
    PARAM(ColorInPoint,          14, kSupervised,  Seconds("Color In Point (sec)", 0.0))                  \
    PARAM(ColorDuration,         15, kSupervised,  Seconds("Color Duration (sec)", 1.0))                  \
    PARAM(Opacity,               16, kSupervised,  Percent("Opacity", 100.0, 1))                          \
    PARAM(OpacityInPoint,        17, kSupervised,  Seconds("Opacity In Point (sec)", 0.0))                \
    PARAM(OpacityDuration,       18, kSupervised,  Seconds("Opacity Duration (sec)", 1.0))                \
    PARAM(Layer,                 19, kCollapsed,   Layer("Layer"))                                        \
    HOST_ONLY(GrdFile,           20, kFixedInTime, FilePath(kGrdFileParamName))                           \
    PARAM(GrdIndex,              21, kCollapsed,   IntSlider("Grd Index", 0, 0, 10000, 0, 10))            \
    PARAM(Reverse,               22, kNone,        Checkbox("Reverse"))                                   \
    PARAM(BlendingMode,          23, kNone,        Popup("Blending Mode", kGradientBlendOverlay, kGradientBlendItems, 32)) \
    PARAM(GlobalOpacity,         24, kCollapsed,   Percent("Global Opacity", 100.0, 1))
// clang-format on

inline constexpr auto kGradientOverlayParams = OMBRIX_PARAM_ROWS(OMBRIX_GRADIENTOVERLAY_PARAMS);
static_assert(ParamList::IndicesRise(kGradientOverlayParams));
static_assert(ParamList::KindsAgree(kGradientOverlayParams));

// Host indices (the index is also the parameter's id).
enum GradientOverlayHostIndex : int32_t {
    OMBRIX_GRADIENTOVERLAY_PARAMS(OMBRIX_PARAM_HOST_INDEX, OMBRIX_PARAM_HOST_INDEX)
};

// Positions of the records in the table (and of the render's values).
enum GradientOverlayRecord : uint32_t {
    OMBRIX_GRADIENTOVERLAY_PARAMS(OMBRIX_PARAM_RECORD, OMBRIX_PARAM_SKIP)
};

// Parameters the host lists, the input layer included.
inline constexpr int32_t kGradientOverlayHostParamCount = int32_t(kGradientOverlayParams.size()) + 1;
inline constexpr uint32_t kGradientOverlayParamCount = ParamList::RecordCount(kGradientOverlayParams);

// Constant-initialised at load, read-only afterwards.
extern const ParamList::RecordTable<kGradientOverlayParamCount> kGradientOverlayRecordTable;
inline constexpr const ParamSpec (&kGradientOverlayParamTable)[kGradientOverlayParamCount] =
    kGradientOverlayRecordTable.specs;

// The render's and the UI commands' typed values.
OMBRIX_PARAM_VALUES(OMBRIX_GRADIENTOVERLAY_PARAMS, GradientOverlayValues)

// The overlay's own values in the units the render works in, taken once per
// render: the percentages as fractions.
struct GradientOverlayUnits {
    float starting_opacity, middle_opacity, ending_opacity;   // the colours' alphas
    double smoothness;       // "Smoothness"
    double global_opacity;   // "Global Opacity"
};

inline GradientOverlayUnits GradientOverlayUnitsOf(const GradientOverlayValues& values)
{
    return {float(values.StartingOpacity * 0.01), float(values.MiddleOpacity * 0.01),
            float(values.EndingOpacity * 0.01), values.Smoothness * 0.01,
            values.GlobalOpacity * 0.01};
}

}  // namespace Ombrix::GradientOverlay
