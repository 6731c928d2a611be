// The worlds an effect that reaches beyond a pixel (a shadow, a stroke) is
// computed from, on the grid the output window rule chooses (see
// output_window.h): the output's own grid for a render of the whole layer
// or more, otherwise a wider world around the input in which the output is
// a window.
#pragma once

#include <cstdint>

#include "framework/pixels/pixel.h"
#include "framework/pixels/worlds.h"
#include "framework/render/output_window.h"
#include "framework/render/render_context.h"

namespace Ombrix {

struct EffectFrame {
    SharedWorld layer;    // the layer's pixels on the grid
    SharedWorld source;   // what the effect is computed from, on the same grid
    OutputWindow window;  // where the output lies on the grid
};

// The layer's box as the pre-render asks for it: (0, 0) to the layer's size
// at the render's downsampling, at least one pixel on each side of a layer
// that has pixels.
LayerRect LayerBoxOf(const PF_InData& in_data);

// After OpenLayerEffectRender: aligned is the input placed on the output's
// grid, source what the effect is computed from there, alt the checked-out
// "Alt Source" layer; reach is how far the effect reaches from a pixel (see
// ReachOf). When the rule keeps the output's grid these are taken as they
// are. Otherwise the layer is the input's pixels on the wider grid
// (transparent where the input has none), and an "Alt Source" layer is
// placed on that grid where it lies on the layer (its pixel (0, 0) at the
// layer's), in a new world of the grid's size.
PF_Err OpenEffectFrame(EffectRenderContext& context, const SharedWorld& aligned,
                       const SharedWorld& source, const SharedWorld& alt, int64_t reach,
                       EffectFrame& frame);

// The input's pixels over a grid placed at place on the layer: the input
// itself when it covers exactly that, otherwise a new world of the grid's
// size holding what the input has there, transparent elsewhere.
PF_Err InputOnGrid(EffectRenderContext& context, const LayerRect& place, SharedWorld& out);

}  // namespace Ombrix
