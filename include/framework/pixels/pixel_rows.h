// Whole rows of float colours to host pixels: the same values as ToPixel8,
// ToPixel16 and ToPixelFloat pixel by pixel, in loops the compiler turns
// into vector code (every channel of a pixel row is one flat run of floats,
// and the clamps are branch-free selects with the same NaN handling).
#pragma once

#include <cstddef>

#include "framework/pixels/pixel.h"

namespace Ombrix {

void ToPixels8(const ArgbColor* in, PF_Pixel8* out, std::size_t count);
void ToPixels16(const ArgbColor* in, PF_Pixel16* out, std::size_t count);
void ToPixelsFloat(const ArgbColor* in, PF_PixelFloat* out, std::size_t count);

// The member for the depth traits.
template <class Traits>
inline void ToPixels(const ArgbColor* in, typename Traits::Pixel* out, std::size_t count)
{
    if constexpr (Traits::kDepth == kDepth8) ToPixels8(in, out, count);
    else if constexpr (Traits::kDepth == kDepth16) ToPixels16(in, out, count);
    else ToPixelsFloat(in, out, count);
}

}  // namespace Ombrix
