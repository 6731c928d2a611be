// The pixel grid the shadow is computed in. A shadow reaches into the output
// from source pixels up to its offset and its softness away, so when the
// host asks for only part of the layer (the output smaller than the input,
// or placed elsewhere), the shadow is made from the whole input as the
// pre-render asked for it, in the input's own coordinates, and only drawn
// into the output. A render of the whole layer keeps the output's grid.
#pragma once

#include <cstdint>

#include "framework/render_context.h"
#include "framework/worlds.h"

namespace Ombrix::DropShadow {

struct ShadowFrame {
    SharedWorld layer;    // the layer's pixels on the grid: the translucent criteria read it
    SharedWorld source;   // what casts the shadow, on the same grid
    // Grid position of the output's pixel (0, 0).
    int32_t x = 0;
    int32_t y = 0;
};

// After OpenLayerEffectRender: aligned is the input placed on the output's
// grid, source what casts the shadow there, alt the checked-out "Alt Source"
// layer. When input and output have one size the grid is the output's and
// these are taken as they are; otherwise the grid is the input's, and an
// "Alt Source" layer is placed on it where it lies on the layer (its pixel
// (0, 0) at the layer's), in a new world of the input's size.
PF_Err OpenShadowFrame(EffectRenderContext& context, const SharedWorld& aligned,
                       const SharedWorld& source, const SharedWorld& alt, ShadowFrame& frame);

}  // namespace Ombrix::DropShadow
