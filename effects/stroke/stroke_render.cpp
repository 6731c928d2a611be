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
    // Released in reverse order when the render returns: the texture, the
    // Alt Source layer, then the source and the aligned layer.
    SharedWorld layer;
    SharedWorld source;
    SharedWorld alt;
    SharedWorld texture;

    // The stroke is computed from source: the layer, or "Alt Source".
    const PF_Err err =
        OpenLayerEffectRender(context, p[kRecStrokeOnly].value.b != 0,
                              int32_t(p[kRecAltSource].host_index), layer, alt, source);
    if (err != PF_Err_NONE) return err;

    switch (p[kRecMode].value.i) {
    case 1: return RunNormal(context, source, texture);
    case 2: return RunTranslucent(context, source, texture);
    default: return PF_Err_NONE;
    }
}

}  // namespace Ombrix::Stroke
