// Hue-lightness-saturation colour, used by the Hue, Saturation and Luminosity
// blends and by the effects' HLS colour shifts.
#pragma once

#include "framework/pixels/pixel.h"

namespace Ombrix {

// Hue in degrees (0 <= hue < 360 as RgbToHls makes it, any value accepted by
// HlsToRgb); lightness and saturation nominally 0..1; alpha carried through.
struct HlsColor {
    float alpha, hue, lightness, saturation;
};

HlsColor& RgbToHls(HlsColor& out, const ArgbColor& color);
ArgbColor& HlsToRgb(ArgbColor& out, const HlsColor& color);

// Hue brought into [0, 360); a non-finite hue becomes 0.
float ReduceHue(float hue);

// An HLS colour shift as the effects' HLS rows give it: the hue moved by
// hue degrees, lightness and saturation scaled by percentages; alpha is
// whatever opacity the shift carries along.
inline HlsColor HlsShiftFromPercent(float alpha, double hue, double lightness_percent,
                                    double saturation_percent)
{
    return HlsColor{alpha, float(hue), float(lightness_percent * 0.01),
                    float(saturation_percent * 0.01)};
}

// The colour shift of the stroke's, the drop shadow's and the pattern's HLS
// colour: the colour's hue moved by shift.hue degrees, its lightness and
// saturation scaled by shift.lightness and shift.saturation, back in RGB.
// The sum of the hues is not reduced here: HlsToRgb reduces it. The
// colour's alpha is carried through; the shift's is not read.
ArgbColor ShiftHls(const ArgbColor& color, const HlsColor& shift);

}  // namespace Ombrix
