// OmbrixStroke's render body.
#include "stroke_render.h"

#include <algorithm>
#include <cstdint>

#include "pixelops/translucent.h"
#include "stroke_abort.h"
#include "stroke_job.h"
#include "stroke_params.h"
#include "translucent_stroke_job.h"

namespace Ombrix::Stroke {

namespace {

bool HasPixels(const PF_EffectWorld* world)
{
    return world != nullptr && world->data != nullptr && world->width > 0 && world->height > 0;
}

int32_t ClampToInt32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A cleared world of the output's size and the render's depth. A world that
// comes back without pixels (its suite missing) ends the render.
PF_Err MakeOutputSizedWorld(EffectRenderContext& context, SharedWorld& out)
{
    const PF_EffectWorld* output = context.output.world();
    PF_Err err = MakeNewWorld(context.in_data, context.out_data, &context.suites, context.depth,
                              output->width, output->height, true, out);
    if (err != PF_Err_NONE) return err;
    if (!HasPixels(out.world())) return PF_Err_BAD_CALLBACK_PARAM;
    return PollAbort(context.in_data);
}

// The input placed where it lies in the output's coordinates, when the two
// differ in size; otherwise the input itself.
PF_Err AlignSource(EffectRenderContext& context, SharedWorld& source)
{
    PF_EffectWorld* input = context.input.world();
    const PF_EffectWorld* output = context.output.world();
    if (input->width == output->width && input->height == output->height) return PF_Err_NONE;

    SharedWorld aligned;
    if (const PF_Err err = MakeOutputSizedWorld(context, aligned); err != PF_Err_NONE) return err;
    const int64_t dx = int64_t(input->origin_x) - output->origin_x;
    const int64_t dy = int64_t(input->origin_y) - output->origin_y;
    const PixelRect from{0, 0, input->width, input->height};
    const PixelRect to{ClampToInt32(dx), ClampToInt32(dy), ClampToInt32(dx + input->width),
                       ClampToInt32(dy + input->height)};
    if (const PF_Err err = CopyWorldRect(context.in_data, input, aligned.world(), from, to);
        err != PF_Err_NONE)
        return err;
    source = aligned;
    return PF_Err_NONE;
}

// "Alt Source": another layer to compute the stroke from. The output keeps
// what it holds; only the source changes. copy_err receives an error of the
// copy, which ends the render without a stroke.
PF_Err TakeAltSource(EffectRenderContext& context, SharedWorld& alt, SharedWorld& source,
                     PF_Err& copy_err)
{
    const A_Time now{context.current_time, context.time_scale};
    PF_Err err = CheckoutLayerParam(context.in_data, &context.suites,
                                    int32_t(context.records[kRecAltSource].host_index), now, alt);
    if (err == PF_Err_NONE) err = PollAbort(context.in_data);
    if (err != PF_Err_NONE || !HasPixels(alt.world())) return err;

    const PF_EffectWorld* output = context.output.world();
    PF_EffectWorld* layer = alt.world();
    if (layer->width == output->width && layer->height == output->height) {
        source = alt;
        return PF_Err_NONE;
    }
    SharedWorld resized;
    if ((err = MakeOutputSizedWorld(context, resized)) != PF_Err_NONE) return err;
    const PixelRect whole{0, 0, layer->width, layer->height};
    copy_err = CopyWorldRect(context.in_data, layer, resized.world(), whole, whole);
    source = resized;
    return PF_Err_NONE;
}

PF_Err RunNormal(EffectRenderContext& context, const SharedWorld& source, SharedWorld& texture)
{
    StrokeSettings settings;
    PF_Err err = PrepareStroke(context, source, texture, settings);
    if (err != PF_Err_NONE || !settings.drawable) return err;
    StrokeJob job(context.in_data, &context.suites, context.depth, source.world(),
                  context.output.world(), &settings);
    return job.Run(-1);
}

PF_Err RunTranslucent(EffectRenderContext& context, const SharedWorld& source,
                      SharedWorld& texture)
{
    const ParamValue* p = context.records;
    TranslucentStrokeSettings settings;
    PF_Err err = PrepareStroke(context, source, texture, settings);
    if (err != PF_Err_NONE || !settings.drawable) return err;

    TranslucentCriteria& criteria = settings.criteria;
    SetTranslucentParams(criteria, uint32_t(p[kRecTranslucentMode].value.i),
                         p[kRecNeighbor].value.i, context.downsample_x,
                         p[kRecTranslucentThreshold].value.d,
                         p[kRecTranslucentThresholdSoftness].value.d,
                         p[kRecCriterialOpacity].value.d);
    const PixelRect rect = settings.rect;
    err = ComputeTranslucentCriterion(criteria, context.in_data, &context.suites, context.depth,
                                      source.world(), rect, false);
    if (err != PF_Err_NONE) return err;
    // The kernels read the criteria per pixel of the stroke rectangle.
    const std::size_t count = settings.RectPixelCount();
    if ((criteria.mode == kTranslucentNeighbor && criteria.criterion_values.size() != count) ||
        (criteria.mode == kTranslucentParts && criteria.part_labels.size() != count))
        return PF_Err_NONE;

    TranslucentStrokeJob job(context.in_data, &context.suites, context.depth, source.world(),
                             context.output.world(), &settings);
    job.SetRect(rect);
    return job.Run(-1);
}

}  // namespace

PF_Err RenderStroke(EffectRenderContext& context)
{
    const ParamValue* p = context.records;
    if (!HasPixels(context.input.world()) || !HasPixels(context.output.world()))
        return PF_Err_BAD_CALLBACK_PARAM;

    // Released in reverse order when the render returns: the texture, the
    // Alt Source layer, then the source.
    SharedWorld source = context.input;
    SharedWorld alt;
    SharedWorld texture;

    PF_Err err = AlignSource(context, source);
    if (err != PF_Err_NONE) return err;

    if (p[kRecStrokeOnly].value.b != 0)
        err = FillSharedWorld(context.in_data, context.output, ArgbColor{0, 0, 0, 0});
    else
        err = CopySharedWorld(context.in_data, source, context.output);
    if (err != PF_Err_NONE) return err;

    PF_Err copy_err = PF_Err_NONE;
    if ((err = TakeAltSource(context, alt, source, copy_err)) != PF_Err_NONE) return err;
    if (copy_err != PF_Err_NONE) return copy_err;

    switch (p[kRecMode].value.i) {
    case 1: return RunNormal(context, source, texture);
    case 2: return RunTranslucent(context, source, texture);
    default: return PF_Err_NONE;
    }
}

}  // namespace Ombrix::Stroke
