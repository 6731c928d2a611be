/*
 * Makes the worlds a render needs and brings an effect's sources to the output's size.
 * MakeRenderWorld creates a world, turns an empty result into an error and polls for abort.
 * OpenLayerEffectRender aligns the input to the output and fills the output: cleared for
 * effect-only renders, or copied from the layer. It then lets TakeAltSource replace the effect's
 * source with the Alt Source layer, sized to the output.
 */
#include "framework/render/render_sources.h"

#include <algorithm>

#include "framework/render/render_checks.h"

namespace Ombrix {

namespace {

int32_t ClampToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

PF_Err MakeRenderWorld(EffectRenderContext& context, int32_t width, int32_t height, bool clear,
                       SharedWorld& out)
{
    SharedWorld made;
    PF_Err err = MakeNewWorld(context.in_data, context.out_data, &context.suites, context.depth,
                              width, height, clear, made);
    if (err != PF_Err_NONE) return err;
    // A call that succeeds but yields no pixels is treated as a bad parameter.
    if (!HasPixels(made.world())) return PF_Err_BAD_CALLBACK_PARAM;
    out = made;
    // out is set before the poll, so an abort still leaves the new world in place.
    return PollAbort(context.in_data);
}

PF_Err MakeOutputSizedWorld(EffectRenderContext& context, SharedWorld& out)
{
    const PF_EffectWorld* output = context.output.world();
    // The output must be checked out; callers test it for pixels first.
    return MakeRenderWorld(context, output->width, output->height, true, out);
}

PF_Err AlignInputToOutput(EffectRenderContext& context, SharedWorld& source)
{
    PF_EffectWorld* input = context.input.world();
    const PF_EffectWorld* output = context.output.world();
    // Only the sizes are compared: equal sizes keep source as given, even if the origins differ.
    if (input->width == output->width && input->height == output->height) return PF_Err_NONE;

    SharedWorld aligned;
    if (PF_Err err = MakeOutputSizedWorld(context, aligned)) return err;
    // Example: an input origin of -10 and an output origin of 0 give dx = -10, so input column 10
    // lands on column 0.
    const int64_t dx = int64_t(input->origin_x) - output->origin_x;
    const int64_t dy = int64_t(input->origin_y) - output->origin_y;
    const PixelRect from{0, 0, input->width, input->height};
    const PixelRect to{ClampToInt32(dx), ClampToInt32(dy), ClampToInt32(dx + input->width),
                       ClampToInt32(dy + input->height)};
    if (PF_Err err = CopyWorldRect(context.in_data, input, aligned.world(), from, to)) return err;
    source = aligned;
    return PF_Err_NONE;
}

PF_Err TakeAltSource(EffectRenderContext& context, int32_t host_index, SharedWorld& alt,
                     SharedWorld& source)
{
    const A_Time now{context.current_time, context.time_scale};
    PF_Err err = CheckoutLayerParam(context.in_data, &context.suites, host_index, now, alt);
    if (err == PF_Err_NONE) err = PollAbort(context.in_data);
    // On failure, or when the alt layer has no pixels, source is left as it was.
    if (err != PF_Err_NONE || !HasPixels(alt.world())) return err;

    const PF_EffectWorld* output = context.output.world();
    PF_EffectWorld* layer = alt.world();
    if (layer->width == output->width && layer->height == output->height) {
        source = alt;
        return PF_Err_NONE;
    }
    SharedWorld resized;
    if ((err = MakeOutputSizedWorld(context, resized)) != PF_Err_NONE) return err;
    // The layer is copied to the same pixel positions, not shifted by origin.
    const PixelRect whole{0, 0, layer->width, layer->height};
    if ((err = CopyWorldRect(context.in_data, layer, resized.world(), whole, whole)) != PF_Err_NONE)
        return err;
    source = resized;
    return PF_Err_NONE;
}

PF_Err OpenLayerEffectRender(EffectRenderContext& context, bool effect_only,
                             int32_t alt_host_index, SharedWorld& layer, SharedWorld& alt,
                             SharedWorld& source)
{
    if (!HasPixels(context.input.world()) || !HasPixels(context.output.world()))
        return PF_Err_BAD_CALLBACK_PARAM;

    layer = context.input;
    PF_Err err = AlignInputToOutput(context, layer);
    if (err != PF_Err_NONE) return err;
    source = layer;

    // Effect-only renders start from a transparent output; otherwise the output starts as the
    // aligned layer.
    if (effect_only)
        err = FillSharedWorld(context.in_data, context.output, ArgbColor{0, 0, 0, 0});
    else
        err = CopySharedWorld(context.in_data, layer, context.output);
    if (err != PF_Err_NONE) return err;

    // The Alt Source layer changes only what the effect is computed from;
    // the output keeps what it holds.
    return TakeAltSource(context, alt_host_index, alt, source);
}

}  // namespace Ombrix
