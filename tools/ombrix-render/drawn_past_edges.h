// What a plug-in draws past its layer's edges. The host gives a render the
// layer's box and nothing more, so a stroke or shadow that reaches past it
// is cut off there. To see how far it reaches, the same settings are
// rendered once more on the layer placed in a transparent margin, on an
// instance of its own; whatever that render draws in the margin is what
// the real one cuts off.
#pragma once

#include <cstdint>

#include "hostemu/host.h"

namespace ombrix_render {

struct DrawnPastEdges {
    bool probed = false;        // the margin render ran
    int64_t pixels = 0;         // drawn pixels (alpha above 0) in the margin
    int64_t past[4] = {};       // how far past the left, top, right and bottom edge, in input pixels
    bool beyond_margin = false; // drawn on the margin's outer edge too: it reaches farther still
    hostemu::Downsample scale;  // input pixels a rendered pixel of the margin render stands for, by axis
};

struct ProbeRender {
    hostemu::Depth depth = hostemu::Depth::k8;
    double seconds = 0;
    hostemu::Downsample downsample;
};

// Renders EFFECT's settings at SETTINGS on its input layer inside a
// transparent margin wide enough for the plug-in's lengths that reach past
// a shape ("Size", "Distance", "Softness"), within bounds on the margin
// layer's memory and the margin render's time: a large layer is looked at
// at a coarser resolution than the render's. Not probed when the layer is
// empty, the bounds leave no margin, or the margin render fails.
DrawnPastEdges ProbeDrawingPastEdges(hostemu::Host& host, const hostemu::Effect& effect,
                                     const ProbeRender& settings);

}  // namespace ombrix_render
