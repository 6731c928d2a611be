// Conversion of one stored colour stop to RGB.
#pragma once

#include "framework/pixels/pixel.h"
#include "gradients/grd.h"

namespace Ombrix {

// False for a book colour, which cannot be drawn. An unknown colour model
// gives all four channels 0; NaN components count as 0.
bool StopColor(const GrdColorStop& stop, ArgbColor& color);

}  // namespace Ombrix
