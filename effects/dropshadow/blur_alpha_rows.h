// The blur's final alphas, for a shadow of alpha alone: a row of filtered
// alphas into the world's pixels, colours 0.
#pragma once

#include <cstdint>

#include "framework/pixels/pixel.h"

namespace Ombrix::DropShadow {

void WriteAlphasOf(const double* v, PF_Pixel8* row, int64_t n);
void WriteAlphasOf(const double* v, PF_Pixel16* row, int64_t n);
void WriteAlphasOf(const double* v, PF_PixelFloat* row, int64_t n);

}  // namespace Ombrix::DropShadow
