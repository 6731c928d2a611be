/*
 * Converts colours between ARGB and hue, lightness and saturation, with hue in degrees kept in [0,
 * 360). RgbToHls takes lightness as the mean of the largest and smallest channel, and hue from
 * which channel is largest. HlsToRgb clamps lightness to 0..1 and saturation to at most 1, then
 * rebuilds each channel from two levels p and q by a hue ramp offset 120 degrees per channel.
 * ShiftHls runs a colour through both, adding to hue and scaling lightness and saturation in
 * between.
 */
#include "pixelops/hls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Ombrix {

float ReduceHue(float hue)
{
    // Within one turn either way the count of whole turns is 0.
    if (hue > -360.0f && hue < 360.0f) return hue < 0.0f ? hue + 360.0f : hue;
    if (!std::isfinite(hue)) return 0.0f;
    const float turns = hue / 360.0f;
    float reduced;
    // The bound keeps the int32_t conversion defined.
    if (std::fabs(turns) < 2147483648.0f) {
        const int32_t k = static_cast<int32_t>(turns);   // truncates toward zero
        reduced = hue - static_cast<float>(k) * 360.0f;
    } else {
        // Too many turns for a 32-bit count; such a float is a whole number and
        // fmod reduces it exactly.
        reduced = std::fmod(hue, 360.0f);
    }
    // Truncation keeps the sign of hue, so -725 gives k = -2 and reduced -5, which becomes 355.
    if (reduced < 0.0f) reduced += 360.0f;
    return reduced;
}

HlsColor& RgbToHls(HlsColor& out, const ArgbColor& color)
{
    const float r = color.red, g = color.green, b = color.blue;
    const float max = std::max(r, std::max(g, b));
    const float min = std::min(r, std::min(g, b));
    const float lightness = (min + max) * 0.5f;
    float hue = 0.0f, saturation = 0.0f;
    if (max != min) {
        const float d = max - min;
        if (max == r)
            hue = (g - b) * 60.0f / d;
        else if (max == g)
            hue = (b - r) * 60.0f / d + 120.0f;
        else
            hue = (r - g) * 60.0f / d + 240.0f;
        hue = ReduceHue(hue);
        // Example: r = 1 and g = b = 0.5 give lightness 0.75, d = 0.5, hue 0 and saturation 0.5 /
        // (2 - 1 - 0.5) = 1.
        saturation = lightness < 0.5f ? d / (min + max) : d / ((2.0f - max) - min);
    }
    out = HlsColor{color.alpha, hue, lightness, saturation};
    return out;
}

namespace {

float HueChannel(float h, float p, float q)
{
    // Ramps from p at 0 up to q at 60, holds q to 180, and falls back to p by 240.
    if (h < 60.0f) return (q - p) * h / 60.0f + p;
    if (h < 180.0f) return q;
    if (h < 240.0f) return (q - p) * (240.0f - h) / 60.0f + p;
    return p;
}

}  // namespace

ArgbColor& HlsToRgb(ArgbColor& out, const HlsColor& color)
{
    const float alpha = color.alpha;
    const float hue = ReduceHue(color.hue);
    const float l = color.lightness < 0.0f ? 0.0f : std::min(color.lightness, 1.0f);
    const float s = color.saturation;
    if (s < 0.0f || std::min(s, 1.0f) == 0.0f) {
        out = ArgbColor{alpha, l, l, l};
        return out;
    }
    const float sc = std::min(s, 1.0f);
    const float q = l < 0.5f ? (sc + 1.0f) * l : (sc + l) - sc * l;
    const float p = (l + l) - q;
    // Red samples hue + 120 and blue hue - 120, so hue 0 yields red q, and green and blue p.
    out = ArgbColor{alpha, HueChannel(ReduceHue(hue + 120.0f), p, q), HueChannel(hue, p, q),
                    HueChannel(ReduceHue(hue - 120.0f), p, q)};
    return out;
}

ArgbColor ShiftHls(const ArgbColor& color, const HlsColor& shift)
{
    HlsColor hls;
    RgbToHls(hls, color);
    hls.hue = hls.hue + shift.hue;
    // Neither product is clamped here; HlsToRgb clamps lightness and caps saturation.
    hls.lightness = hls.lightness * shift.lightness;
    hls.saturation = hls.saturation * shift.saturation;
    ArgbColor out;
    HlsToRgb(out, hls);
    return out;
}

}  // namespace Ombrix
