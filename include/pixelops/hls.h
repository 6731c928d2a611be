// Hue-lightness-saturation colour, used by the Hue, Saturation and Luminosity
// blends and by the effects' HLS colour shifts.
#pragma once

#include "framework/pixel.h"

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

// The colour shift of the stroke's and the drop shadow's HLS colour: the
// colour's hue moved by hue_shift degrees, its lightness and saturation
// scaled by the factors, back in RGB. The sum of the hues is not reduced
// here: HlsToRgb reduces it. Alpha is carried through.
ArgbColor ShiftHls(const ArgbColor& color, float hue_shift, float lightness_factor,
                   float saturation_factor);

}  // namespace Ombrix
