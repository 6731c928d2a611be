// One run of a pixel row filled with the two- or three-colour gradient: the
// position, the colour and the conversion to the host pixel of each pixel
// worked out in one pass over a short stretch of the row, so that nothing
// but the pixels goes through memory. Each pixel gets exactly the value of
// the per-pixel rule: the style's position, the ramp's colour at it, and
// the depth's conversion (ToPixel8, ToPixel16, ToPixelFloat).
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/pixel.h"
#include "gradient_level_table.h"
#include "gradient_run_colors.h"
#include "gradient_styles.h"

namespace Ombrix::GradientOverlay {

// out[i] is the pixel at (x0 + i, y), for i < count.
void FillRun(const LinearStyle& style, const TwoColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel8* out,
             std::size_t count);
void FillRun(const LinearStyle& style, const TwoColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel16* out,
             std::size_t count);
void FillRun(const LinearStyle& style, const TwoColorRamp& ramp, int32_t x0, int32_t y, PF_PixelFloat* out,
             std::size_t count);
void FillRun(const LinearStyle& style, const ThreeColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel8* out,
             std::size_t count);
void FillRun(const LinearStyle& style, const ThreeColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel16* out,
             std::size_t count);
void FillRun(const LinearStyle& style, const ThreeColorRamp& ramp, int32_t x0, int32_t y, PF_PixelFloat* out,
             std::size_t count);
void FillRun(const RadialStyle& style, const TwoColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel8* out,
             std::size_t count);
void FillRun(const RadialStyle& style, const TwoColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel16* out,
             std::size_t count);
void FillRun(const RadialStyle& style, const TwoColorRamp& ramp, int32_t x0, int32_t y, PF_PixelFloat* out,
             std::size_t count);
void FillRun(const RadialStyle& style, const ThreeColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel8* out,
             std::size_t count);
void FillRun(const RadialStyle& style, const ThreeColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel16* out,
             std::size_t count);
void FillRun(const RadialStyle& style, const ThreeColorRamp& ramp, int32_t x0, int32_t y, PF_PixelFloat* out,
             std::size_t count);
void FillRun(const ReflectedStyle& style, const TwoColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel8* out,
             std::size_t count);
void FillRun(const ReflectedStyle& style, const TwoColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel16* out,
             std::size_t count);
void FillRun(const ReflectedStyle& style, const TwoColorRamp& ramp, int32_t x0, int32_t y, PF_PixelFloat* out,
             std::size_t count);
void FillRun(const ReflectedStyle& style, const ThreeColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel8* out,
             std::size_t count);
void FillRun(const ReflectedStyle& style, const ThreeColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel16* out,
             std::size_t count);
void FillRun(const ReflectedStyle& style, const ThreeColorRamp& ramp, int32_t x0, int32_t y, PF_PixelFloat* out,
             std::size_t count);
void FillRun(const DiamondStyle& style, const TwoColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel8* out,
             std::size_t count);
void FillRun(const DiamondStyle& style, const TwoColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel16* out,
             std::size_t count);
void FillRun(const DiamondStyle& style, const TwoColorRamp& ramp, int32_t x0, int32_t y, PF_PixelFloat* out,
             std::size_t count);
void FillRun(const DiamondStyle& style, const ThreeColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel8* out,
             std::size_t count);
void FillRun(const DiamondStyle& style, const ThreeColorRamp& ramp, int32_t x0, int32_t y, PF_Pixel16* out,
             std::size_t count);
void FillRun(const DiamondStyle& style, const ThreeColorRamp& ramp, int32_t x0, int32_t y, PF_PixelFloat* out,
             std::size_t count);

// The same 8-bit pixels, looked up by position in a table built for the
// ramp where it holds them (worked out where it does not).
void FillRun(const LinearStyle& style, const TwoColorRamp& ramp, const LevelTable8& table, int32_t x0,
             int32_t y, PF_Pixel8* out, std::size_t count);
void FillRun(const LinearStyle& style, const ThreeColorRamp& ramp, const LevelTable8& table, int32_t x0,
             int32_t y, PF_Pixel8* out, std::size_t count);
void FillRun(const RadialStyle& style, const TwoColorRamp& ramp, const LevelTable8& table, int32_t x0,
             int32_t y, PF_Pixel8* out, std::size_t count);
void FillRun(const RadialStyle& style, const ThreeColorRamp& ramp, const LevelTable8& table, int32_t x0,
             int32_t y, PF_Pixel8* out, std::size_t count);
void FillRun(const ReflectedStyle& style, const TwoColorRamp& ramp, const LevelTable8& table, int32_t x0,
             int32_t y, PF_Pixel8* out, std::size_t count);
void FillRun(const ReflectedStyle& style, const ThreeColorRamp& ramp, const LevelTable8& table, int32_t x0,
             int32_t y, PF_Pixel8* out, std::size_t count);
void FillRun(const DiamondStyle& style, const TwoColorRamp& ramp, const LevelTable8& table, int32_t x0,
             int32_t y, PF_Pixel8* out, std::size_t count);
void FillRun(const DiamondStyle& style, const ThreeColorRamp& ramp, const LevelTable8& table, int32_t x0,
             int32_t y, PF_Pixel8* out, std::size_t count);

}  // namespace Ombrix::GradientOverlay
