// The 8-bit levels of a run of colour channels, as the level table checks
// a cell's ends (gradient_level_table.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Ombrix::GradientOverlay {

// out_levels[i] for each channel in[i] (0..1) of the run: its 8-bit level
// (c x 255 + 0.5, clamped, truncated), with 256 added where a value within
// the table's margin of it has another level.
void LevelsOfRun(const float* in, int32_t* out_levels, std::size_t count);

}  // namespace Ombrix::GradientOverlay
