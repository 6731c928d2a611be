// The Mode popup and the translucent criteria the stroke and the drop
// shadow share: their rows, spliced into each effect's parameter list at
// the host index the effect gives, and the host indices of the rows. The
// effects differ in the thresholds' names and two defaults.
#pragma once

#include <cstdint>

#include "pixelops/translucent.h"

namespace Ombrix {

inline constexpr const char* kEffectModeItems = "Normal|Translucent";
inline constexpr const char* kTranslucentModeItems = "Neighbor|Parts|Constant";

// The Mode popup's values (1-based items); the Translucent Mode popup's are
// TranslucentMode.
enum EffectMode : int32_t { kModeNormal = 1, kModeTranslucent = 2 };

// clang-format off
#define OMBRIX_TRANSLUCENT_PARAMS(PARAM, HOST_ONLY, first, threshold_name, softness_name,                \
                                  translucent_mode_default, neighbor_default)                            \
    PARAM(Mode,                          first,     kCollapsed, Popup("Mode", kModeTranslucent, kEffectModeItems)) \
    PARAM(TranslucentMode,               first + 1, kCollapsed, Popup("Translucent Mode", translucent_mode_default, kTranslucentModeItems)) \
    PARAM(Neighbor,                      first + 2, kCollapsed, IntSlider("Neighbor", neighbor_default, 1, 1000, 1, 10)) \
    PARAM(TranslucentThreshold,          first + 3, kCollapsed, Percent(threshold_name, 0.0, 2))          \
    PARAM(TranslucentThresholdSoftness,  first + 4, kCollapsed, Percent(softness_name, 20.0, 2))          \
    PARAM(CriterialOpacity,              first + 5, kCollapsed, Percent("Criterial Opacity", 100.0, 1))
// clang-format on

#define OMBRIX_TRANSLUCENT_INDEX_FIELD(id, ...) int32_t id;
#define OMBRIX_TRANSLUCENT_INDEX_VALUE(id, index, ...) index,

// Host indices of the rows, from the rows' list.
struct TranslucentHostIndices {
    OMBRIX_TRANSLUCENT_PARAMS(OMBRIX_TRANSLUCENT_INDEX_FIELD, OMBRIX_TRANSLUCENT_INDEX_FIELD, 0, "",
                              "", kTranslucentNeighbor, 1)
};

constexpr TranslucentHostIndices TranslucentHostIndicesFrom(int32_t first)
{
    return {OMBRIX_TRANSLUCENT_PARAMS(OMBRIX_TRANSLUCENT_INDEX_VALUE, OMBRIX_TRANSLUCENT_INDEX_VALUE,
                                      first, "", "", kTranslucentNeighbor, 1)};
}

#undef OMBRIX_TRANSLUCENT_INDEX_FIELD
#undef OMBRIX_TRANSLUCENT_INDEX_VALUE

// The translucent settings of a render, from the typed values of an effect
// whose list holds the rows: the Neighbor window's half-width in output
// pixels, the percentages as fractions, and the constant only in Constant
// mode.
template <class Values>
TranslucentParams TranslucentParamsOf(const Values& values, double downsample_x)
{
    TranslucentParams params;
    params.mode = values.TranslucentMode;
    params.radius = TranslucentRadius(values.Neighbor, downsample_x);
    params.threshold = float(values.TranslucentThreshold * 0.01);
    params.softness = float(values.TranslucentThresholdSoftness * 0.01);
    if (params.mode == kTranslucentConstant)
        params.constant = float(values.CriterialOpacity * 0.01);
    return params;
}

}  // namespace Ombrix
