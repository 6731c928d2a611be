// The commonest Normal stroke, drawn a whole row at a time: one constant
// colour at 8 bits, no texture. Each pixel comes out exactly as the general
// per-pixel path draws it (StrokePaint's Cover and Colour, then the Normal
// blend with the output on top); the row form only lets the compiler turn
// the steps into vector code.
#pragma once

#include <cstdint>

#include "host_sdk.h"

namespace Ombrix {

struct ConstantStroke8 {
    // reach = size + 0.5 (the float sum the per-pixel path takes), the
    // size-weighted alpha of the colour and the colour's channels.
    ConstantStroke8(float reach, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);

    float reach;
    float least_coverage;   // smallest float whose double is at least 1e-6
    float alpha;
    int32_t red, green, blue;
};

// Draws the stroke behind row[0, count), whose distances are distances[0,
// count).
void DrawConstantStrokeRow8(const ConstantStroke8& stroke, const float* distances,
                            PF_Pixel8* row, int32_t count);

}  // namespace Ombrix
