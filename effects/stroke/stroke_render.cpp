// OmbrixStroke's render body.
#include "stroke_render.h"

#include <cstdint>

#include "framework/render_checks.h"
#include "framework/render_sources.h"
#include "pixelops/translucent.h"
#include "stroke_job.h"
#include "stroke_params.h"
#include "translucent_stroke_job.h"

namespace Ombrix::Stroke {

namespace {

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
    if (!CriteriaCover(criteria, count, count)) return PF_Err_NONE;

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

    PF_Err err = AlignInputToOutput(context, source);
    if (err != PF_Err_NONE) return err;

    if (p[kRecStrokeOnly].value.b != 0)
        err = FillSharedWorld(context.in_data, context.output, ArgbColor{0, 0, 0, 0});
    else
        err = CopySharedWorld(context.in_data, source, context.output);
    if (err != PF_Err_NONE) return err;

    // "Alt Source": another layer to compute the stroke from; the output
    // keeps what it holds.
    err = TakeAltSource(context, int32_t(p[kRecAltSource].host_index), alt, source);
    if (err != PF_Err_NONE) return err;

    switch (p[kRecMode].value.i) {
    case 1: return RunNormal(context, source, texture);
    case 2: return RunTranslucent(context, source, texture);
    default: return PF_Err_NONE;
    }
}

}  // namespace Ombrix::Stroke
