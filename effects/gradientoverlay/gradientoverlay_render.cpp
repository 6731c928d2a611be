// OmbrixGradientOverlay's render body: draws the gradient into a world of
// its own over the layer's opaque bounding box, then composites that world
// onto the output through the host's transfer modes.
#include "gradientoverlay_render.h"

#include <cmath>
#include <memory>

#include "framework/render/input_grid_render.h"
#include "framework/render/render_checks.h"
#include "gradient_fill_job.h"
#include "gradientoverlay_handlers.h"
#include "gradients/grd_from_path.h"
#include "gradients/render_ramp.h"
#include "pixelops/transfer_compositing.h"

namespace Ombrix::GradientOverlay {

namespace {

// {opacity, colour} as the fill's colour.
ArgbColor ColorOf(const RgbValue& rgb, float opacity)
{
    return ArgbColor{opacity, rgb[0], rgb[1], rgb[2]};
}

int32_t RampCountOf(const GradientSource& source)
{
    const float dx = source.end_x - source.start_x;
    const float dy = source.end_y - source.start_y;
    return GradientRampCount(std::sqrt(double(dx * dx + dy * dy)));
}

// Mode Grd File: the gradient at Grd Index of the chosen file into an
// evaluator. No gradient leaves the source without one; an empty path
// leaves the path read's result in deferred. Other errors are returned.
PF_Err PrepareGrd(EffectRenderContext& context, int32_t index, GradientSource& source,
                  bool reverse, PF_Err& deferred)
{
    std::shared_ptr<const Grd> grd;
    if (const PF_Err err = LoadGrdFromPathParam(context, kHostGrdFile, index, grd, deferred);
        err != PF_Err_NONE)
        return err;
    if (!grd) return PF_Err_NONE;
    source.evaluator.reset(new GradientEvaluator());
    source.evaluator->reverse = reverse;
    BuildGradientEvaluator(*source.evaluator, *grd);
    return PF_Err_NONE;
}

// The colour source by Mode. Ramp errors go to deferred (the render ends
// with them after the source is freed); check-out, abort, path and project
// errors are returned. drawing tells whether the fill has anything to draw.
PF_Err PrepareSource(EffectRenderContext& context, const GradientOverlayValues& values,
                     const GradientOverlayUnits& units, GradientSource& source, bool& drawing,
                     PF_Err& deferred)
{
    const bool reverse = values.Reverse;
    const GradientMode mode = values.Mode;
    drawing = false;
    switch (mode) {
    case kModeTwo:
    case kModeThree:
        source.kind = mode == kModeThree ? kKindThreeColors : kKindTwoColors;
        source.start_color = ColorOf(values.StartingColor, units.starting_opacity);
        source.end_color = ColorOf(values.EndingColor, units.ending_opacity);
        if (mode == kModeThree)
            source.middle_color = ColorOf(values.MiddleColor, units.middle_opacity);
        if (reverse) std::swap(source.start_color, source.end_color);
        drawing = true;
        return PF_Err_NONE;
    case kModeInPointDuration:
        source.kind = kKindColorRamp;
        source.ramp = NewColorRamp(context, reverse);
        deferred = BuildColorRampFromStreams(
            *source.ramp, kHostColor, kHostOpacity, values.ColorInPoint, values.ColorDuration,
            values.OpacityInPoint, values.OpacityDuration, RampCountOf(source));
        drawing = true;
        return PF_Err_NONE;
    case kModeLayer: {
        source.kind = kKindColorRamp;
        SharedWorld layer;   // checked back in when this case ends
        const A_Time now{context.current_time, context.time_scale};
        PF_Err err = CheckoutLayerParam(context.in_data, &context.suites,
                                        values.Layer.host_index, now, layer);
        if (err == PF_Err_NONE) err = PollAbort(context.in_data);
        if (err != PF_Err_NONE) return err;
        source.ramp = NewColorRamp(context, reverse);
        deferred = BuildColorRampFromLayer(*source.ramp, int32_t(context.depth), layer.world(),
                                          RampCountOf(source));
        drawing = true;
        return PF_Err_NONE;
    }
    case kModeGrdFile: {
        source.kind = kKindGradientPreset;
        const PF_Err err = PrepareGrd(context, values.GrdIndex, source, reverse, deferred);
        drawing = source.evaluator != nullptr && source.evaluator->ready;
        return err;
    }
    default:   // no such Mode: nothing is drawn
        return PF_Err_NONE;
    }
}

}  // namespace

int32_t GradientRampCount(double length)
{
    const double count = std::trunc(length + 0.5);
    if (!(count > 0.0)) return 0;   // also NaN
    return count < double(kMaxRampCount) ? int32_t(count) : kMaxRampCount;
}

int32_t GradientBlendMode(int32_t item)
{
    constexpr int32_t kItems = 32;
    if (item <= kGradientBlendNone || item > kItems) return -1;
    return BlendItemToIndex(item);
}

void PlaceGradient(const EffectRenderContext& context, const GradientOverlayValues& values,
                   GradientSource& source)
{
    const PointValue& from = values.StartingPoint;
    const PointValue& to = values.EndingPoint;
    if (!values.AlignWithBoundingBox) {
        const PF_EffectWorld* output = context.output.world();
        const float origin_x = output != nullptr ? float(output->origin_x) : 0.0f;
        const float origin_y = output != nullptr ? float(output->origin_y) : 0.0f;
        source.start_x = float(from[0]) - origin_x;
        source.start_y = float(from[1]) - origin_y;
        source.end_x = float(to[0]) - origin_x;
        source.end_y = float(to[1]) - origin_y;
        return;
    }
    // The points as fractions of the layer, laid over the opaque box.
    const PixelRect box = AlphaBoundsForDepth(context.depth, context.input.world());
    const double w = double(box.Width());
    const double h = double(box.Height());
    const double layer_w = double(context.in_data->width) * context.downsample_x;
    const double layer_h = double(context.in_data->height) * context.downsample_y;
    source.start_x = float(box.left + w * from[0] / layer_w);
    source.start_y = float(box.top + h * from[1] / layer_h);
    source.end_x = float(box.left + w * to[0] / layer_w);
    source.end_y = float(box.top + h * to[1] / layer_h);
}

PF_Err RenderGradientOverlay(EffectRenderContext& context)
{
    const GradientOverlayValues values = GradientOverlayValuesOf(context.records);
    const GradientOverlayUnits units = GradientOverlayUnitsOf(values);
    PF_InData* in_data = context.in_data;
    const PF_EffectWorld* output = context.output.world();

    // The gradient's own world, of the output's size; one that comes back
    // without pixels ends the render.
    SharedWorld gradient;
    PF_Err err = MakeNewWorld(in_data, context.out_data, &context.suites, context.depth,
                              output != nullptr ? output->width : 0,
                              output != nullptr ? output->height : 0, true, gradient);
    if (err != PF_Err_NONE) return err;
    if (!HasPixels(gradient.world())) return PF_Err_BAD_CALLBACK_PARAM;

    PF_Err deferred = PF_Err_NONE;
    {
        GradientSource source;
        PlaceGradient(context, values, source);
        source.style = values.Style;
        source.smoothness = units.smoothness;
        bool drawing = false;
        if ((err = PrepareSource(context, values, units, source, drawing, deferred)) != PF_Err_NONE)
            return err;

        if (drawing && deferred == PF_Err_NONE) {
            GradientFillJob job(in_data, &context.suites, context.depth, nullptr,
                                gradient.world(), &source);
            // Outside the layer's opaque box the gradient stays transparent.
            job.SetRect(HolderAlphaBounds(context.input.holder(), context.depth));
            deferred = job.Run(-1);
        }
    }   // the evaluator, then the ramp, go here
    if (deferred != PF_Err_NONE) return deferred;

    int32_t mode = GradientBlendMode(values.BlendingMode);
    const double opacity = units.global_opacity;
    bool rgb_only = true;
    if (mode == -1) {
        // "None": the gradient alone over a transparent output.
        err = FillSharedWorld(in_data, context.output, ArgbColor{0, 0, 0, 0});
        mode = 0;
        rgb_only = false;
    } else {
        err = CopySharedWorld(in_data, context.input, context.output);
    }
    if (err != PF_Err_NONE) return err;

    const PF_EffectWorld* world = gradient.world();
    const PixelRect whole{0, 0, world->width, world->height};
    return CompositeWithTransferMode(in_data, gradient, context.output, &whole, 0, 0, mode,
                                     opacity, rgb_only);
}

PF_Err RenderBody(EffectRenderContext& context)
{
    return RenderOnInputGrid(context, RenderGradientOverlay);
}

}  // namespace Ombrix::GradientOverlay
