/*
 * Chooses the worlds an effect reads while rendering, from how the input and output worlds lie on
 * the layer. When the two have the same size or the output covers the input, OpenEffectFrame uses
 * the aligned and source worlds it was given. Otherwise it records the output's offset from the
 * input in frame.x and frame.y and uses the input as both layer and source. In that case, if alt
 * has pixels, alt is copied into a new input-sized world, shifted by the negated input origin, and
 * that world becomes the source. OutputPart clips a layer-space rectangle to a world placed at (x,
 * y) and returns it in that world's coordinates.
 */
#include "framework/effect_frame.h"

#include <algorithm>

#include "framework/render_checks.h"
#include "framework/render_sources.h"

namespace Ombrix {

namespace {

// Saturates instead of wrapping, so the difference of two far-apart origins stays a usable, if
// clipped, offset.
int32_t ClampToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

bool OutputHoldsInput(const PF_EffectWorld* input, const PF_EffectWorld* output)
{
    // Sums are taken in 64 bits so that origin plus size cannot overflow. The result is true only
    // when the output's extent contains the input's on both axes.
    return output->origin_x <= input->origin_x && output->origin_y <= input->origin_y &&
           int64_t(output->origin_x) + output->width >= int64_t(input->origin_x) + input->width &&
           int64_t(output->origin_y) + output->height >= int64_t(input->origin_y) + input->height;
}

PF_Err OpenEffectFrame(EffectRenderContext& context, const SharedWorld& aligned,
                       const SharedWorld& source, const SharedWorld& alt, EffectFrame& frame)
{
    PF_EffectWorld* input = context.input.world();
    const PF_EffectWorld* output = context.output.world();
    if ((input->width == output->width && input->height == output->height) ||
        OutputHoldsInput(input, output)) {
        frame.layer = aligned;
        frame.source = source;
        return PF_Err_NONE;
    }

    // A grid so far from the output that nothing of it lands there leaves
    // the effect's rectangle in the output empty.
    frame.x = ClampToInt32(int64_t(output->origin_x) - input->origin_x);
    frame.y = ClampToInt32(int64_t(output->origin_y) - input->origin_y);
    frame.layer = context.input;
    frame.source = context.input;

    PF_EffectWorld* layer = alt.world();
    if (!HasPixels(layer)) return PF_Err_NONE;
    SharedWorld placed;
    PF_Err err = MakeRenderWorld(context, input->width, input->height, true, placed);
    if (err != PF_Err_NONE) return err;
    // Alt's pixel (0, 0) lands at the negated input origin. For example, an input origin of (-10,
    // -5) places alt's top-left at (10, 5) in the new world.
    const int64_t dx = -int64_t(input->origin_x), dy = -int64_t(input->origin_y);
    const PixelRect from{0, 0, layer->width, layer->height};
    const PixelRect to{ClampToInt32(dx), ClampToInt32(dy), ClampToInt32(dx + layer->width),
                       ClampToInt32(dy + layer->height)};
    if ((err = CopyWorldRect(context.in_data, layer, placed.world(), from, to)) != PF_Err_NONE)
        return err;
    frame.source = placed;
    return PF_Err_NONE;
}

PixelRect OutputPart(const PixelRect& rect, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const auto part = [](int32_t from, int32_t to, int32_t at, int32_t size, int32_t& lo,
                         int32_t& hi) {
        // For example, from 5 to 50 with at = 10 and size = 30: a = clamp(-5, 0, 30) = 0 and b =
        // clamp(40, 0, 30) = 30, giving [0, 30). The lower bound of b is a, so hi is never below
        // lo, and a negative size counts as 0.
        const int64_t a = std::clamp<int64_t>(int64_t(from) - at, 0, std::max(size, 0));
        const int64_t b = std::clamp<int64_t>(int64_t(to) - at, a, std::max(size, 0));
        lo = int32_t(a);
        hi = int32_t(b);
    };
    PixelRect r;
    part(rect.left, rect.right, x, width, r.left, r.right);
    part(rect.top, rect.bottom, y, height, r.top, r.bottom);
    return r;
}

}  // namespace Ombrix
