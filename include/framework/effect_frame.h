// The pixel grid an effect that reaches beyond a pixel (a shadow, a stroke)
// is computed in. Such an effect reaches into the output from layer pixels
// some way off, so when the host asks for only part of the layer (an output
// that does not hold the whole input) the effect is made from the whole
// input as the pre-render asked for it, in the input's own coordinates, and
// only drawn into the output. A render of the whole layer, or of more than
// the input, keeps the output's grid.
#pragma once

#include <cstdint>

#include "framework/pixel.h"
#include "framework/render_context.h"
#include "framework/worlds.h"

namespace Ombrix {

struct EffectFrame {
    SharedWorld layer;    // the layer's pixels on the grid
    SharedWorld source;   // what the effect is computed from, on the same grid
    // Grid position of the output's pixel (0, 0).
    int32_t x = 0;
    int32_t y = 0;
};

// Whether the output covers every input pixel, by the worlds' places on the
// layer (their origins).
bool OutputHoldsInput(const PF_EffectWorld* input, const PF_EffectWorld* output);

// After OpenLayerEffectRender: aligned is the input placed on the output's
// grid, source what the effect is computed from there, alt the checked-out
// "Alt Source" layer. When input and output have one size, or the output
// holds the input, the grid is the output's and these are taken as they
// are; otherwise the grid is the input's, and an "Alt Source" layer is
// placed on it where it lies on the layer (its pixel (0, 0) at the
// layer's), in a new world of the input's size.
PF_Err OpenEffectFrame(EffectRenderContext& context, const SharedWorld& aligned,
                       const SharedWorld& source, const SharedWorld& alt, EffectFrame& frame);

// The part of rect (on a grid) that an output of width x height whose pixel
// (0, 0) is grid pixel (x, y) covers, in output pixels. Never inverted.
PixelRect OutputPart(const PixelRect& rect, int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace Ombrix
