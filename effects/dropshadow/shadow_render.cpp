// OmbrixDropShadow's render body.
#include "shadow_render.h"

#include <cmath>
#include <cstdint>

#include "dropshadow_handlers.h"
#include "dropshadow_params.h"
#include "framework/render/render_checks.h"
#include "framework/render/render_sources.h"
#include "pixelops/translucent_params.h"
#include "shadow_job.h"
#include "softness_blur.h"

namespace Ombrix::DropShadow {

namespace {

struct ShadowSource {
    SharedWorld world;
    PixelRect box{0, 0, 0, 0};   // the world's own opaque box
    double origin_x = 0.0, origin_y = 0.0;
    DoubleBox shadow_box{0, 0, 0, 0};
};

PF_Err RunNormal(EffectRenderContext& context, const DropShadowValues& values,
                 const DropShadowUnits& units, const EffectFrame& frame, ShadowSource& src,
                 SharedWorld& texture)
{
    ShadowSettings settings;
    PF_Err err = PrepareShadow(context, values, units, frame, src.world, src.box, src.origin_x,
                               src.origin_y, texture, src.shadow_box, settings);
    if (err != PF_Err_NONE) return err;
    ShadowJob job(context.in_data, &context.suites, context.depth, frame.layer.world(),
                  context.output.world(), &settings);
    return job.Run(-1);
}

PF_Err RunTranslucent(EffectRenderContext& context, const DropShadowValues& values,
                      const DropShadowUnits& units, const EffectFrame& frame, ShadowSource& src,
                      SharedWorld& texture)
{
    TranslucentShadowSettings settings;
    PF_Err err = PrepareShadow(context, values, units, frame, src.world, src.box, src.origin_x,
                               src.origin_y, texture, src.shadow_box, settings);
    if (err != PF_Err_NONE) return err;

    // The criteria always come from the layer itself, never from the source
    // that casts the shadow.
    TranslucentCriteria& criteria = settings.criteria;
    criteria.SetParams(TranslucentParamsOf(values, context.downsample_x));
    // Measured on the layer's grid, over the target rectangle.
    err = ComputeTranslucentCriterion(criteria, context.in_data, &context.suites, context.depth,
                                      frame.layer.world(), settings.target, true);
    if (err != PF_Err_NONE) return err;
    // The kernels read the neighbourhood maxima per pixel of the target
    // rectangle and the labels per pixel of the layer.
    const PF_EffectWorld* layer_world = frame.layer.world();
    if (!CriteriaCover(criteria, context.depth,
                       std::size_t(settings.target.Width() * settings.target.Height()),
                       std::size_t(int64_t(layer_world->width) * layer_world->height)))
        return PF_Err_NONE;

    TranslucentShadowJob job(context.in_data, &context.suites, context.depth,
                             frame.layer.world(), context.output.world(), &settings);
    return job.Run(-1);
}

}  // namespace

PF_Err RenderDropShadow(EffectRenderContext& context)
{
    const DropShadowValues values = DropShadowValuesOf(context.records);
    const DropShadowUnits units =
        DropShadowUnitsOf(values, context.downsample_x, context.downsample_y);
    // Released in reverse order when the render returns: the texture, the
    // shadow source, the frame, the Alt Source layer, then the aligned layer.
    SharedWorld layer;
    SharedWorld alt;
    SharedWorld cast;
    EffectFrame frame;
    ShadowSource src;
    SharedWorld texture;

    // The shadow is cast by src.world: the layer, or "Alt Source", on the
    // frame's grid.
    PF_Err err = OpenLayerEffectRender(context, values.ShadowOnly,
                                       values.AltSource.host_index, layer, alt, cast);
    if (err != PF_Err_NONE) return err;
    // The shadow reaches as far as its offset and its softness carry it.
    const int64_t reach = ReachOf(units.LongestDistance() + std::fabs(units.softness));
    if ((err = OpenEffectFrame(context, layer, cast, alt, reach, frame)) != PF_Err_NONE)
        return err;
    src.world = frame.source;

    // A Color Type that is neither Color nor HLS (only damaged data holds
    // one) gives no colour to paint with: no shadow is drawn.
    const ShadowColorType color_type = values.ColorType;
    if (color_type != kColorTypeColor && color_type != kColorTypeHls) return PF_Err_NONE;

    const PixelRect box = AlphaBoundsForDepth(context.depth, src.world.world());
    src.box = box;
    src.shadow_box = DoubleBox{double(box.left), double(box.top), double(box.right),
                               double(box.bottom)};

    const double s = units.softness;
    // A softness beyond the parameter's range (only damaged data holds one)
    // would size the blur beyond any frame: refused before anything is made.
    if (s > kDropShadowParamTable[kRecSoftness].max.d) return PF_Err_OUT_OF_MEMORY;
    if (s > 0.001 && !box.Empty()) {
        // A flat colour reads only the blurred alpha (the host's sampling
        // mixes alphas from alphas alone), so only HLS blurs the colours.
        const BlurChannels channels =
            color_type == kColorTypeColor ? BlurChannels::kAlpha : BlurChannels::kAll;
        SoftnessBlurResult blurred;
        err = SoftnessBlur(context.in_data, context.out_data, &context.suites, context.depth,
                           src.world.world(), box, s, blurred, -1, channels);
        if (err != PF_Err_NONE) return err;
        src.world = blurred.world;
        src.origin_x = blurred.x_offset;
        src.origin_y = blurred.y_offset;
        src.box = AlphaBoundsForDepth(context.depth, src.world.world());
        src.shadow_box = DoubleBox{box.left - s, box.top - s, box.right + s, box.bottom + s};
    }

    if (values.Mode == kModeNormal) return RunNormal(context, values, units, frame, src, texture);
    return RunTranslucent(context, values, units, frame, src, texture);
}

PF_Err RenderBody(EffectRenderContext& context) { return RenderDropShadow(context); }

}  // namespace Ombrix::DropShadow
