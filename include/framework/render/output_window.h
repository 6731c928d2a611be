// Where the output lies on the pixel grid an effect is computed on, and the
// one rule that chooses that grid.
//
// An effect that reaches beyond a pixel (a stroke, a shadow) or depends on
// the whole layer (its opaque box, its parts) cannot be computed from the
// output alone when the host asks for only part of the layer. The grid is
// then a wider world around the input, and the output is a window onto it:
// output pixel (x, y) is grid pixel (x + window.x, y + window.y). Every
// position-dependent step (the field, the samplers, the textures, the
// gradient) works in grid pixels, so that a pixel comes out the same
// whatever part of the layer the host asks for.
#pragma once

#include <cstdint>

#include "framework/pixels/pixel.h"
#include "host_sdk.h"

namespace Ombrix {

// A rectangle on the layer, in layer pixels, wide enough for any sum of a
// world's origin and size.
struct LayerRect {
    int64_t left = 0, top = 0, right = 0, bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    bool Holds(const LayerRect& other) const
    {
        return left <= other.left && top <= other.top && right >= other.right &&
               bottom >= other.bottom;
    }
    // Inverted (empty) when they do not meet.
    LayerRect Intersect(const LayerRect& other) const;
    // The smallest rectangle holding both; an empty one adds nothing.
    LayerRect Bound(const LayerRect& other) const;
    // Grown by n on every side (n >= 0).
    LayerRect Grown(int64_t n) const { return {left - n, top - n, right + n, bottom + n}; }
};

// A world's place on the layer, by its origin.
LayerRect PlaceOf(const PF_EffectWorld* world);

// A window left as made is the grid itself: output pixel (x, y) is grid
// pixel (x, y), and the output covers any rectangle of the grid.
struct OutputWindow {
    // Grid pixel of the output's pixel (0, 0).
    int32_t x = 0;
    int32_t y = 0;
    // The output's size.
    int32_t width = INT32_MAX;
    int32_t height = INT32_MAX;
    // Layer position of the grid's pixel (0, 0).
    int64_t grid_left = 0;
    int64_t grid_top = 0;

    int32_t GridX(int32_t output_x) const { return output_x + x; }
    int32_t GridY(int32_t output_y) const { return output_y + y; }

    // The output pixels that a rectangle of the grid covers: the rectangle
    // moved to output pixels and cut to the output. Never inverted.
    PixelRect Cut(const PixelRect& on_grid) const;
    // A job's rectangle: as Cut, and never beyond the world it writes.
    PixelRect CutFor(const PixelRect& on_grid, const PF_EffectWorld* output) const;
    // The grid pixels of the output's part of a rectangle of the grid.
    PixelRect CutOnGrid(const PixelRect& on_grid) const;
};

// The grid chosen for one render.
struct EffectGrid {
    // The output's own grid is kept: the effect is computed on worlds of the
    // output's size, the input placed on them by its origin.
    bool keeps_output = true;
    LayerRect place;   // where the grid lies on the layer
};

// The one rule. The output's grid is kept when the output holds the whole
// input (a render of the whole layer, or of more), or when the input has no
// pixel on the layer nor under the output (nothing of it can show).
// Otherwise the grid is a wider world:
// the input's pixels on the layer and in the output (the layer box taken as
// the pre-render asks for it, so that transparent margins a host adds to the
// input never move the grid's edges), plus the part of the output within
// reach of them. It never spans more than the input and what the output can
// reach, however far the output lies.
EffectGrid ChooseEffectGrid(const PF_EffectWorld* input, const PF_EffectWorld* output,
                            const LayerRect& layer, int64_t reach);

// The window of output onto a grid placed at place.
OutputWindow WindowOnto(const LayerRect& place, const PF_EffectWorld* output);

// Pixels an effect reaches beyond the pixel it starts from, for the grid
// rule: the distance rounded up, with two pixels to spare for the subpixel
// sampling and the neighbour tests; 1 for no distance (zero, negative or
// NaN), and held to a size no layer reaches.
int64_t ReachOf(double distance);

}  // namespace Ombrix
