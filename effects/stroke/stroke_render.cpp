// OmbrixStroke's render body.
#include "stroke_render.h"

#include <cstdint>

#include "framework/render/effect_frame.h"
#include "framework/render/render_checks.h"
#include "framework/render/render_sources.h"
#include "pixelops/translucent_params.h"
#include "stroke_job.h"
#include "stroke_params.h"
#include "translucent_stroke_job.h"

namespace Ombrix::Stroke {

namespace {

// A pixel job over the stroke rectangle, on as many of the host's threads as
// its pixels keep busy.
PF_Err RunOnThreadsWorthWaking(const EffectRenderContext& context,
                               const StrokeSettings& settings, IterateJob& job)
{
    return job.RunOnHostThreads(context.thread_count,
                                ThreadsWorthWaking(int64_t(settings.RectPixelCount())));
}

PF_Err RunNormal(EffectRenderContext& context, const StrokeValues& values,
                 const StrokeUnits& units, const EffectFrame& frame, SharedWorld& texture)
{
    StrokeSettings settings;
    PF_Err err = PrepareStroke(context, values, units, frame, texture, settings);
    if (err != PF_Err_NONE || !settings.drawable) return err;
    StrokeJob job(context.in_data, &context.suites, context.depth, frame.source.world(),
                  context.output.world(), &settings);
    return RunOnThreadsWorthWaking(context, settings, job);
}

PF_Err RunTranslucent(EffectRenderContext& context, const StrokeValues& values,
                      const StrokeUnits& units, const EffectFrame& frame, SharedWorld& texture)
{
    const SharedWorld& source = frame.source;
    TranslucentStrokeSettings settings;
    PF_Err err = PrepareStroke(context, values, units, frame, texture, settings);
    if (err != PF_Err_NONE || !settings.drawable) return err;

    TranslucentCriteria& criteria = settings.criteria;
    criteria.SetParams(TranslucentParamsOf(values, context.downsample_x));
    const PixelRect rect = settings.rect;
    err = ComputeTranslucentCriterion(criteria, context.in_data, &context.suites, context.depth,
                                      source.world(), rect, false);
    if (err != PF_Err_NONE) return err;
    // The kernels read the criteria per pixel of the stroke rectangle.
    const std::size_t count = settings.RectPixelCount();
    if (!CriteriaCover(criteria, context.depth, count, count)) return PF_Err_NONE;

    TranslucentStrokeJob job(context.in_data, &context.suites, context.depth, source.world(),
                             context.output.world(), &settings);
    return RunOnThreadsWorthWaking(context, settings, job);
}

}  // namespace

PF_Err RenderStroke(EffectRenderContext& context)
{
    const StrokeValues values = StrokeValuesOf(context.records);
    const StrokeUnits units = StrokeUnitsOf(values, context.downsample_x);
    // Released in reverse order when the render returns: the texture, the
    // frame, the Alt Source layer, then the source and the aligned layer.
    SharedWorld layer;
    SharedWorld source;
    SharedWorld alt;
    EffectFrame frame;
    SharedWorld texture;

    // The stroke is computed from the frame's source: the layer, or "Alt
    // Source", on the frame's grid.
    PF_Err err =
        OpenLayerEffectRender(context, values.StrokeOnly, values.AltSource.host_index, layer,
                              alt, source);
    if (err != PF_Err_NONE) return err;
    const int64_t reach = ReachOf(units.size);
    if ((err = OpenEffectFrame(context, layer, source, alt, reach, frame)) != PF_Err_NONE)
        return err;

    switch (values.Mode) {
    case kModeNormal: return RunNormal(context, values, units, frame, texture);
    case kModeTranslucent: return RunTranslucent(context, values, units, frame, texture);
    default: return PF_Err_NONE;
    }
}

}  // namespace Ombrix::Stroke
