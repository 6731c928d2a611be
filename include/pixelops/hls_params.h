// The hue, lightness and saturation rows the stroke, the drop shadow and
// the pattern overlay share, spliced into each effect's parameter list at
// the host index the effect gives. The effects differ only in the rows'
// flags and in how far the percentage sliders run.
#pragma once

#include "pixelops/hls.h"

// clang-format off
#define OMBRIX_HLS_PARAMS(PARAM, HOST_ONLY, first, flags, slider_max)                                    \
    PARAM(Hue,                      first,     flags, Angle("Hue"))                                       \
    PARAM(Lightness,                first + 1, flags, Percent("Lightness", 100.0, 1, 10000.0, slider_max)) \
    PARAM(Saturation,               first + 2, flags, Percent("Saturation", 100.0, 1, 10000.0, slider_max))
// clang-format on

namespace Ombrix {

// The colour shift of a render, from the typed values of an effect whose
// list holds the rows: hue shift in degrees, lightness and saturation
// factors. The effects keep their opacity apart, so its alpha is 1.
template <class Values>
HlsColor HlsShiftOf(const Values& values)
{
    return HlsShiftFromPercent(1.0f, values.Hue, values.Lightness, values.Saturation);
}

}  // namespace Ombrix
