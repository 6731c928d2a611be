// The pattern overlay's parameter list: one row per host parameter after
// the input layer, in host order. The record names, host-index names, static
// table and setup steps all come from it; the popup items and values.
#pragma once

#include <cstdint>

#include "framework/params/param_list.h"
#include "framework/params/param_values.h"
#include "framework/params/params.h"
#include "pixelops/hls_params.h"
#include "pixelops/transfer_compositing.h"

namespace Ombrix::PatternOverlay {

inline constexpr const char* kPatFileParamName = "Pat File(.pat)";

// Popup items, "|"-separated; the blending-mode lists are with the
// compositing code.
inline constexpr const char* kPatternItems = "Layer|Pat File";
inline constexpr const char* kColorCorrectionItems = "None|Fill|Tint|HLS";
inline constexpr const char* kWrapItems = "None|Edge|Repeat|Mirror";
inline constexpr const char* kCompositeItems = "None|Behind|In Front";

// Popup values (1-based items).
enum PatternSourceKind : int32_t { kPatternFromLayer = 1, kPatternFromFile = 2 };
enum ColorCorrectionMode : int32_t { kCorrectNone = 1, kCorrectFill = 2, kCorrectTint = 3,
                                     kCorrectHls = 4 };
enum WrapItem : int32_t { kWrapItemNone = 1, kWrapItemEdge = 2, kWrapItemRepeat = 3,
                          kWrapItemMirror = 4 };
enum CompositeMode : int32_t { kCompositeNone = 1, kCompositeBehind = 2, kCompositeInFront = 3 };

// Percent sliders show one decimal; the popups that show, hide or disable
// other settings are always open.
// clang-format off
#define OMBRIX_PATTERNOVERLAY_PARAMS(PARAM, HOST_ONLY)                                                     \
    PARAM(Pattern,                     1, kNone,        Popup("Pattern", kPatternFromLayer, kPatternItems)) \
    PARAM(PatternLayer,                2, kCollapsed,   Layer("Pattern Layer"))                             \
    HOST_ONLY(PatFile,                 3, kFixedInTime, FilePath(kPatFileParamName))                        \
    PARAM(PatIndex,                    4, kCollapsed,   IntSlider("Pat Index", 0, 0, 10000, 0, 10))         \
    PARAM(NearestNeighbor,             5, kNone,        Checkbox("Nearest Neighbor"))                       \
    HOST_ONLY(ColorCorrectionGroup,    6, kCollapsed,   GroupStart("Color Correction"))                     \
    PARAM(ColorCorrection,             7, kNone,        Popup("Color Correction", kCorrectNone, kColorCorrectionItems)) \
    PARAM(Color,                       8, kCollapsed,   Color("Color", 1.0f, 0.0f, 0.0f))                   \
    OMBRIX_HLS_PARAMS(PARAM, HOST_ONLY, 9, kCollapsed, 200.0)                                             \
    HOST_ONLY(ColorCorrectionGroupEnd, 12, kCollapsed,  GroupEnd())                                         \
    HOST_ONLY(TransformGroup,         13, kCollapsed,   GroupStart("Transform"))                            \
    PARAM(Position,                   14, kCollapsed,   Point("Position", 50.0, 50.0))                      \
    PARAM(AlignWithBoundingBox,       15, kNone,        Checkbox("Align with Bounding Box"))                \
    PARAM(Scale,                      16, kCollapsed,   Percent("Scale", 100.0, 1, 10000.0))                \
    PARAM(Rotation,                   17, kCollapsed,   Angle("Rotation"))                                  \
    PARAM(Opacity,                    18, kCollapsed,   Percent("Opacity", 100.0, 1))                       \
    PARAM(BlendingMode,               19, kNone,        Popup("Blending Mode", kPatternBlendNormal, kPatternBlendItems, 33)) \
    PARAM(Wrap,                       20, kCollapsed,   Popup("Wrap", kWrapItemRepeat, kWrapItems))         \
    PARAM(Overlap,                    21, kCollapsed,   Percent("Overlap", 0.0, 1, 100.0, 50.0))            \
    HOST_ONLY(TransformGroupEnd,      22, kCollapsed,   GroupEnd())                                         \
    PARAM(Mask,                       23, kNone,        Layer("Mask "))                                     \
    PARAM(AltSource,                  24, kCollapsed,   Layer("Alt Source"))                                \
    HOST_ONLY(CompositeGroup,         25, kCollapsed,   GroupStart("Composite"))                            \
    PARAM(Composite,                  26, kNone,        Popup("Composite", kCompositeBehind, kCompositeItems)) \
    PARAM(CompositeOpacity,           27, kCollapsed,   Percent("Composite Opacity", 100.0, 1))             \
    PARAM(CompositeBlendingMode,      28, kNone,        Popup("Composite Blending Mode", kCompositeBlendNormal, kCompositeBlendItems, 31)) \
    HOST_ONLY(CompositeGroupEnd,      29, kCollapsed,   GroupEnd())
// clang-format on

inline constexpr auto kPatternParams = OMBRIX_PARAM_ROWS(OMBRIX_PATTERNOVERLAY_PARAMS);
static_assert(ParamList::IndicesRise(kPatternParams));
static_assert(ParamList::KindsAgree(kPatternParams));

// Host indices (the index is also the parameter's id).
enum PatternHostIndex : int32_t {
    OMBRIX_PATTERNOVERLAY_PARAMS(OMBRIX_PARAM_HOST_INDEX, OMBRIX_PARAM_HOST_INDEX)
};

// Positions of the records in the table (and of the render's values).
enum PatternRecord : uint32_t { OMBRIX_PATTERNOVERLAY_PARAMS(OMBRIX_PARAM_RECORD, OMBRIX_PARAM_SKIP) };

// Parameters the host lists, the input layer included.
inline constexpr int32_t kPatternHostParamCount = int32_t(kPatternParams.size()) + 1;
inline constexpr uint32_t kPatternParamCount = ParamList::RecordCount(kPatternParams);

// Constant-initialised at load, read-only afterwards.
extern const ParamList::RecordTable<kPatternParamCount> kPatternRecordTable;
inline constexpr const ParamSpec (&kPatternParamTable)[kPatternParamCount] =
    kPatternRecordTable.specs;

// The render's and the UI commands' typed values.
OMBRIX_PARAM_VALUES(OMBRIX_PATTERNOVERLAY_PARAMS, PatternOverlayValues)

// The pattern's own values in the units the render works in, taken once
// per render: the scale as a factor, the angle in radians, the opacities
// and the overlap as fractions 0..1.
struct PatternOverlayUnits {
    double scale;               // "Scale" (before any downsampling)
    double rotation;            // "Rotation", radians
    double opacity;             // "Opacity"
    double overlap;             // "Overlap"
    double composite_opacity;   // "Composite Opacity"
};

inline PatternOverlayUnits PatternOverlayUnitsOf(const PatternOverlayValues& values)
{
    // A percentage as a fraction held to 0..1; NaN gives 0.
    const auto fraction = [](double percent) {
        const double f = percent * 0.01;
        if (!(f > 0.0)) return 0.0;
        return f < 1.0 ? f : 1.0;
    };
    return {values.Scale * 0.01, values.Rotation * 0.017453292519943295,
            fraction(values.Opacity), fraction(values.Overlap),
            fraction(values.CompositeOpacity)};
}

}  // namespace Ombrix::PatternOverlay
