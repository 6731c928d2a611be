/*
 * Runs a render body on a world that covers the effect grid instead of the output, then copies
 * back the part the output shows. When either world is empty, or the grid is the output, the body
 * runs directly on the context. Otherwise the body gets the input placed on the grid as its input,
 * and a cleared grid-sized world as its output.
 */
#include "framework/render/input_grid_render.h"

#include <algorithm>
#include <cstdint>

#include "framework/pixels/worlds.h"
#include "framework/render/effect_frame.h"
#include "framework/render/output_window.h"
#include "framework/render/render_checks.h"
#include "framework/render/render_sources.h"

namespace Ombrix {

PF_Err RenderOnInputGrid(EffectRenderContext& context, RenderBodyFunc body)
{
    PF_EffectWorld* input = context.input.world();
    PF_EffectWorld* output = context.output.world();
    if (!HasPixels(input) || !HasPixels(output)) return body(context);
    const EffectGrid grid = ChooseEffectGrid(input, output, LayerBoxOf(*context.in_data), 0);
    if (grid.keeps_output) return body(context);

    const LayerRect& place = grid.place;
    // A grid side beyond a 32-bit world size is reported as out of memory.
    if (place.right - place.left > INT32_MAX || place.bottom - place.top > INT32_MAX)
        return PF_Err_OUT_OF_MEMORY;
    SharedWorld whole;
    PF_Err err = MakeRenderWorld(context, int32_t(place.right - place.left),
                                 int32_t(place.bottom - place.top), true, whole);
    if (err != PF_Err_NONE) return err;
    // The origin tells the body where the grid sits in layer coordinates.
    whole.world()->origin_x = int32_t(place.left);
    whole.world()->origin_y = int32_t(place.top);
    SharedWorld on_grid;
    if ((err = InputOnGrid(context, place, on_grid)) != PF_Err_NONE) return err;

    // The body sees the grid as its input and output; the context's worlds
    // are given back as they came, whatever the body put in their place.
    const SharedWorld given_input = context.input;
    const SharedWorld given_output = context.output;
    context.input = on_grid;
    context.output = whole;
    err = body(context);
    context.input = given_input;
    context.output = given_output;
    // The placed input is released before the copy back, on the error path as well.
    on_grid.Reset();
    if (err != PF_Err_NONE) return err;

    const OutputWindow window = WindowOnto(place, output);
    const PixelRect to = window.Cut(PixelRect{0, 0, whole.world()->width, whole.world()->height});
    // When the grid does not cover the whole output, the output is cleared to transparent first,
    // so its uncovered pixels hold no old content.
    if (to.Width() != output->width || to.Height() != output->height)
        if ((err = FillSharedWorld(context.in_data, context.output, ArgbColor{0, 0, 0, 0})) !=
            PF_Err_NONE)
            return err;
    if (to.Empty()) return PF_Err_NONE;
    // to is in output pixels and from in grid pixels. Example: the output starts 20 columns into
    // the grid (window.x = 20), the grid is 140 wide and the output 100. Then to spans 0..100 and
    // from spans 20..120.
    const PixelRect from{to.left + window.x, to.top + window.y, to.right + window.x,
                         to.bottom + window.y};
    return CopyWorldRect(context.in_data, whole.world(), output, from, to);
}

}  // namespace Ombrix
