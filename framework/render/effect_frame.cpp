/*
 * Builds the worlds an effect reads when its grid is not the output's. ChooseEffectGrid picks a
 * place in layer coordinates. InputOnGrid reuses the input world when it covers exactly that
 * place, and otherwise copies the input into a new cleared world there. OpenEffectFrame fills an
 * EffectFrame with a window onto the output plus layer and source worlds on one grid. An Alt
 * Source layer is also put on that grid.
 */
#include "framework/render/effect_frame.h"

#include <algorithm>

#include "framework/render/render_checks.h"
#include "framework/render/render_sources.h"
#include "framework/render/smart_render.h"

namespace Ombrix {

namespace {

int32_t ClampToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A new cleared world over place, with from's pixel (0, 0) put at layer
// position (at_x, at_y).
PF_Err PlaceOnGrid(EffectRenderContext& context, PF_EffectWorld* from, int64_t at_x, int64_t at_y,
                   const LayerRect& place, SharedWorld& out)
{
    // A side wider than a 32-bit world size cannot be made, so it is reported as out of memory.
    if (place.right - place.left > INT32_MAX || place.bottom - place.top > INT32_MAX)
        return PF_Err_OUT_OF_MEMORY;
    SharedWorld placed;
    PF_Err err = MakeRenderWorld(context, int32_t(place.right - place.left),
                                 int32_t(place.bottom - place.top), true, placed);
    if (err != PF_Err_NONE) return err;
    // Example: at_x = -10 and place.left = -20 give dx = 10, so from's column 0 lands at column 10
    // of the new world.
    const int64_t dx = at_x - place.left, dy = at_y - place.top;
    const PixelRect rect{0, 0, from->width, from->height};
    const PixelRect to{ClampToInt32(dx), ClampToInt32(dy), ClampToInt32(dx + from->width),
                       ClampToInt32(dy + from->height)};
    if ((err = CopyWorldRect(context.in_data, from, placed.world(), rect, to)) != PF_Err_NONE)
        return err;
    // The origin records where the world sits in layer coordinates, so PlaceOf of the result gives
    // back place.
    placed.world()->origin_x = ClampToInt32(place.left);
    placed.world()->origin_y = ClampToInt32(place.top);
    out = placed;
    return PF_Err_NONE;
}

}  // namespace

LayerRect LayerBoxOf(const PF_InData& in_data)
{
    // A layer with pixels keeps at least one at any downsampling, as the
    // host's input of it does: a layer thinner than the factor would
    // otherwise have an empty box, and a region of it would be computed from
    // the region alone.
    const auto extent = [](int32_t size, const PF_RationalScale& scale) {
        const int32_t scaled = ScaledExtent(size, scale);
        // Example: a width of 3 at scale 1/4 scales to 0 and is raised to 1. A zero size or a
        // non-positive numerator keeps the scaled value.
        return size > 0 && scale.num > 0 ? std::max(scaled, 1) : scaled;
    };
    return {0, 0, extent(in_data.width, in_data.downsample_x),
            extent(in_data.height, in_data.downsample_y)};
}

PF_Err InputOnGrid(EffectRenderContext& context, const LayerRect& place, SharedWorld& out)
{
    PF_EffectWorld* input = context.input.world();
    const LayerRect in = PlaceOf(input);
    // An exact match shares the input world instead of copying it.
    if (in.left == place.left && in.top == place.top && in.right == place.right &&
        in.bottom == place.bottom) {
        out = context.input;
        return PF_Err_NONE;
    }
    return PlaceOnGrid(context, input, in.left, in.top, place, out);
}

PF_Err OpenEffectFrame(EffectRenderContext& context, const SharedWorld& aligned,
                       const SharedWorld& source, const SharedWorld& alt, int64_t reach,
                       EffectFrame& frame)
{
    const PF_EffectWorld* output = context.output.world();
    const EffectGrid grid = ChooseEffectGrid(context.input.world(), output,
                                             LayerBoxOf(*context.in_data), reach);
    frame.window = WindowOnto(grid.place, output);
    // When the grid is the output, the caller's aligned and source worlds are used as given.
    if (grid.keeps_output) {
        frame.layer = aligned;
        frame.source = source;
        return PF_Err_NONE;
    }

    PF_Err err = InputOnGrid(context, grid.place, frame.layer);
    if (err != PF_Err_NONE) return err;
    frame.source = frame.layer;
    PF_EffectWorld* layer = alt.world();
    // Without Alt Source pixels, the effect's source stays the layer on the grid.
    if (!HasPixels(layer)) return PF_Err_NONE;
    // The alt layer's pixel (0, 0) is put at layer position (0, 0).
    return PlaceOnGrid(context, layer, 0, 0, grid.place, frame.source);
}

}  // namespace Ombrix
