// One run of a pixel row filled with the two- or three-colour gradient: the
// position, the colour and the conversion to the host pixel of each pixel
// worked out in one pass over a short stretch of the row, so that nothing
// but the pixels goes through memory. Each pixel gets exactly the value of
// the per-pixel rule: the style's position, the ramp's colour at it, and
// the depth's conversion (ToPixel8, ToPixel16, ToPixelFloat).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

#include "framework/pixels/pixel.h"
#include "gradient_level_table.h"
#include "gradient_run_colors.h"
#include "gradient_styles.h"

namespace Ombrix::GradientOverlay {

// What a run is filled for: each style, each ramp, each depth.
template <class Style>
concept FillStyle = std::same_as<Style, LinearStyle> || std::same_as<Style, RadialStyle> ||
                    std::same_as<Style, ReflectedStyle> || std::same_as<Style, DiamondStyle>;
template <class Ramp>
concept FillRamp = std::same_as<Ramp, TwoColorRamp> || std::same_as<Ramp, ThreeColorRamp>;
template <class Pixel>
concept FillPixel = std::same_as<Pixel, PF_Pixel8> || std::same_as<Pixel, PF_Pixel16> ||
                    std::same_as<Pixel, PF_PixelFloat>;

// out[i] is the pixel at (x0 + i, y), for i < count.
template <FillStyle Style, FillRamp Ramp, FillPixel Pixel>
void FillRun(const Style& style, const Ramp& ramp, int32_t x0, int32_t y, Pixel* out,
             std::size_t count);

// The same 8-bit pixels, looked up by position in a table built for the
// ramp where it holds them (worked out where it does not).
template <FillStyle Style, FillRamp Ramp>
void FillRun(const Style& style, const Ramp& ramp, const LevelTable8& table, int32_t x0, int32_t y,
             PF_Pixel8* out, std::size_t count);

}  // namespace Ombrix::GradientOverlay
