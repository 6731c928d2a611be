// Turning one render's parameter values into the stroke's settings.
#include <cmath>
#include <memory>

#include "distance_field.h"
#include "framework/render/render_checks.h"
#include "gradients/grd_from_path.h"
#include "gradients/render_ramp.h"
#include "pixelops/texture_prepare.h"
#include "host_field_threads.h"
#include "stroke_params.h"
#include "stroke_render.h"

namespace Ombrix::Stroke {

namespace {

// The gradient of Color Type Grd File into an evaluator; a missing,
// unreadable or undrawable gradient makes the stroke not drawable. A read
// error of an empty path goes to deferred; other errors are returned.
PF_Err PrepareGradient(EffectRenderContext& context, const StrokeValues& values,
                       StrokeSettings& settings, PF_Err& deferred)
{
    const int32_t index = values.GrdIndex;
    std::shared_ptr<const Grd> grd;
    if (const PF_Err err = LoadGrdFromPathParam(context, context.plugin.file_param_index, index,
                                                grd, deferred);
        err != PF_Err_NONE)
        return err;
    if (!grd) {
        settings.drawable = false;
        return PF_Err_NONE;
    }
    settings.evaluator.reset(new GradientEvaluator());
    settings.evaluator->reverse = values.Reverse;
    BuildGradientEvaluator(*settings.evaluator, *grd);
    if (!settings.evaluator->ready) settings.drawable = false;
    return PF_Err_NONE;
}

// The colour source by "Color Type". Errors of the ramp builders go to
// deferred (the distance pass still runs); check-out and abort errors are
// returned.
PF_Err PrepareColorSource(EffectRenderContext& context, const StrokeValues& values,
                          StrokeSettings& settings, PF_Err& deferred)
{
    const bool gradient = values.Gradient;
    const bool reverse = values.Reverse;
    const int32_t count = StrokeRampCount(settings.size);

    switch (values.ColorType) {
    case kColorTypeColor:
        settings.color_kind = kStrokeColorRgb;
        settings.color.red = values.Color[0];
        settings.color.green = values.Color[1];
        settings.color.blue = values.Color[2];
        if (gradient) {
            settings.ramp = NewColorRamp(context, reverse);
            deferred = BuildColorRampFromStreams(
                *settings.ramp, kHostColor, kHostOpacity, values.ColorInPoint,
                values.ColorDuration, values.OpacityInPoint, values.OpacityDuration, count);
        }
        return PF_Err_NONE;
    case kColorTypeHls:
        settings.color_kind = kStrokeColorHls;
        settings.shift = HlsShiftOf(values);
        if (gradient) {
            settings.ramp = NewColorRamp(context, reverse);
            deferred = BuildHlsRampFromStreams(
                *settings.ramp, kHostHue, kHostLightness, kHostSaturation, kHostOpacity,
                values.ColorInPoint, values.ColorDuration, values.OpacityInPoint,
                values.OpacityDuration, count);
        }
        return PF_Err_NONE;
    case kColorTypeLayer: {   // its middle row through a ramp
        settings.color_kind = kStrokeColorRgb;
        SharedWorld layer;
        const A_Time now{context.current_time, context.time_scale};
        PF_Err err = CheckoutLayerParam(context.in_data, &context.suites,
                                        values.GradientLayer.host_index, now, layer);
        if (err == PF_Err_NONE) err = PollAbort(context.in_data);
        if (err != PF_Err_NONE) return err;
        settings.ramp = NewColorRamp(context, reverse);
        deferred = BuildColorRampFromLayer(*settings.ramp, int32_t(context.depth), layer.world(),
                                           count);
        return PF_Err_NONE;   // the layer is given back here
    }
    case kColorTypeGrdFile:
        settings.color_kind = kStrokeColorGrd;
        return PrepareGradient(context, values, settings, deferred);
    default:   // no such Color Type: nothing to draw
        settings.drawable = false;
        return PF_Err_NONE;
    }
}

}  // namespace

bool ComputeStrokeField(uint32_t depth, const PF_EffectWorld* source, const PixelRect& bounds,
                        StrokeSettings& settings, const FieldThreads* threads)
{
    settings.rect = bounds;
    const double size = settings.size;
    return DispatchDepth(depth, false, [&](auto traits) {
        using Traits = decltype(traits);
        auto run = [&](auto mask) {
            using Mask = decltype(mask);
            const FieldThreads none;
            const FieldThreads& on = threads != nullptr ? *threads : none;
            if (settings.color_kind == kStrokeColorHls)
                ChamferDistanceNearest<Traits, Mask>(source, size, settings.threshold,
                                                     settings.rect, settings.distances,
                                                     settings.nearest, on);
            else
                ChamferDistance<Traits, Mask>(source, size, settings.threshold, settings.rect,
                                              settings.distances, on);
        };
        if (UsesLargeChamferMask(size)) run(ChamferMask7{});
        else run(ChamferMask5{});
        return true;
    });
}

int32_t StrokeRampCount(float size)
{
    const double largest = kStrokeParamTable[kRecSize].max.d;
    const double count = std::trunc(double(size) + 0.5);
    if (!(count <= largest)) return int32_t(largest);   // also NaN
    return count > 0.0 ? int32_t(count) : 0;
}

PF_Err PrepareStroke(EffectRenderContext& context, const StrokeValues& values,
                     const StrokeUnits& units, const EffectFrame& frame, SharedWorld& texture,
                     StrokeSettings& settings)
{
    const SharedWorld& source = frame.source;
    settings.window = frame.window;
    settings.drawable = true;
    const float size = float(units.size);
    if (!(double(size) >= 1e-6)) {   // also a size that is not a number
        settings.drawable = false;
        return PF_Err_NONE;
    }
    settings.size = size;
    settings.threshold = units.threshold;

    PF_Err deferred = PF_Err_NONE;
    if (const PF_Err err = PrepareColorSource(context, values, settings, deferred); err != PF_Err_NONE)
        return err;
    settings.color.alpha = units.opacity;
    // Nothing below changes the picture of a stroke that will not be drawn.
    if (!settings.drawable) return deferred;

    // The layer's bounding box, taken once on the host's threads: the
    // distance field grows it, the texture placement uses it as it is.
    const FieldThreads threads =
        HostFieldThreads(context.in_data, &context.suites, context.thread_count);
    const PixelRect bounds = AlphaBoundsForDepth(context.depth, source.world(), threads);
    // A source with no visible pixel has nothing to stroke; its box is
    // inverted, and so would be the stroke rectangle grown from it.
    if (bounds.Empty()) {
        settings.drawable = false;
        return deferred;
    }
    if (!ComputeStrokeField(context.depth, source.world(), bounds, settings, &threads) ||
        !settings.FieldsMatchRect() || settings.rect.Empty()) {
        settings.drawable = false;
        return deferred;
    }

    if (deferred != PF_Err_NONE)
        return deferred;
    // Aligned, the texture is placed in the opaque box widened by the stroke.
    const double S = settings.size;
    const DoubleBox widened{bounds.left - S, bounds.top - S, bounds.right + S, bounds.bottom + S};
    return PrepareTexture(context, TextureParamsOf(values), widened, true, texture, settings.sampler,
                          frame.window);
}

}  // namespace Ombrix::Stroke
