/*
 * Runs a render body on a temporary world that spans both the input and the output, then copies
 * the output's part of it into the real output. When either world lacks pixels, or the output
 * already holds the input, the body runs directly on the given worlds.
 */
#include "framework/input_grid_render.h"

#include <algorithm>
#include <cstdint>

#include "framework/effect_frame.h"
#include "framework/render_checks.h"
#include "framework/render_sources.h"
#include "framework/worlds.h"

namespace Ombrix {

namespace {

// A world's extent on the layer, in 64 bits.
struct Span {
    int64_t left, top, right, bottom;
};

Span SpanOf(const PF_EffectWorld* w)
{
    return {w->origin_x, w->origin_y, int64_t(w->origin_x) + w->width,
            int64_t(w->origin_y) + w->height};
}

}  // namespace

PF_Err RenderOnInputGrid(EffectRenderContext& context, RenderBodyFunc body)
{
    PF_EffectWorld* input = context.input.world();
    PF_EffectWorld* output = context.output.world();
    if (!HasPixels(input) || !HasPixels(output)) return body(context);
    if (OutputHoldsInput(input, output)) return body(context);
    const Span in = SpanOf(input), out = SpanOf(output);

    // The grid is the union of both extents. For example, an input at (0, 0) of 100x100 and an
    // output at (-20, 10) of 50x50 give a grid from (-20, 0) to (100, 100), which is 120x100.
    const Span grid{std::min(in.left, out.left), std::min(in.top, out.top),
                    std::max(in.right, out.right), std::max(in.bottom, out.bottom)};
    const int64_t width = grid.right - grid.left, height = grid.bottom - grid.top;
    // A union wider or taller than an int32 cannot become a world, and this is reported as out of
    // memory.
    if (width > INT32_MAX || height > INT32_MAX) return PF_Err_OUT_OF_MEMORY;
    SharedWorld whole;
    PF_Err err = MakeRenderWorld(context, int32_t(width), int32_t(height), true, whole);
    if (err != PF_Err_NONE) return err;
    // The grid world carries its own layer origin, so the body can relate it to the input the same
    // way it would the real output.
    whole.world()->origin_x = int32_t(grid.left);
    whole.world()->origin_y = int32_t(grid.top);

    // The body sees the grid as its output; the context's worlds are given
    // back as they came, whatever the body put in their place.
    const SharedWorld given_input = context.input;
    const SharedWorld given_output = context.output;
    context.output = whole;
    err = body(context);
    // The context's worlds are restored before the error check, so even a failed body leaves them
    // as they were given.
    context.input = given_input;
    context.output = given_output;
    if (err != PF_Err_NONE) return err;

    // This is the output's offset inside the grid; in the example above it is (0, 10).
    const int32_t x = int32_t(out.left - grid.left), y = int32_t(out.top - grid.top);
    const PixelRect from{x, y, x + output->width, y + output->height};
    const PixelRect to{0, 0, output->width, output->height};
    return CopyWorldRect(context.in_data, whole.world(), output, from, to);
}

}  // namespace Ombrix
