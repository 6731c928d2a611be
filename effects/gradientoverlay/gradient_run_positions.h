// The positions t of a run of pixels of one row for each style, in flat
// loops: t[i] is style(x0 + i, y) for i < count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gradient_styles.h"

namespace Ombrix::GradientOverlay {

void PositionsOfRun(const LinearStyle& style, int32_t x0, int32_t y, float* t, std::size_t count);
void PositionsOfRun(const RadialStyle& style, int32_t x0, int32_t y, float* t, std::size_t count);
void PositionsOfRun(const ReflectedStyle& style, int32_t x0, int32_t y, float* t,
                    std::size_t count);
void PositionsOfRun(const DiamondStyle& style, int32_t x0, int32_t y, float* t, std::size_t count);

}  // namespace Ombrix::GradientOverlay
