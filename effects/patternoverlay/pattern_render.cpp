/*
 * Renders the overlay for one input. It reads the parameter values and fetches the pattern world
 * and the optional mask and "Alt Source" layers. It then draws the pattern into a work world over
 * the alpha bounds of the layer that carries it. The drawn pattern either replaces that layer's
 * visible pixels through MaskOpacityKernel (blend index kBlendNone) or is composited onto it with
 * a host transfer mode. Without an "Alt Source" the result goes straight into the output; with
 * one, the patterned copy is combined with the effect's layer according to "Composite". Each stage
 * polls the host for an abort and stops at the first error.
 */
#include "pattern_render.h"

#include <algorithm>
#include <cmath>

#include "framework/render/input_grid_render.h"
#include "framework/render/render_checks.h"
#include "framework/render/render_sources.h"
#include "pattern_params.h"
#include "pattern_source.h"
#include "pattern_transform.h"
#include "pixelops/transfer_compositing.h"
#include "patternoverlay_handlers.h"

namespace Ombrix::PatternOverlay {

namespace {

// Blend index meaning no transfer mode: the output starts transparent and the pattern replaces the
// layer's visible pixels instead of being composited onto them.
constexpr int32_t kBlendNone = -1;
// Transfer mode index used in the In Front step, where the patterned "Alt Source" is laid onto a
// transparent output.
constexpr int32_t kBlendNormalMode = 0;

// Output alpha for MaskOpacityKernel is the mask alpha as a fraction of full, times the opacity,
// times the source alpha, truncated. At 8 bits, mask 255, opacity 0.5 and alpha 200 give 100.
template <class Traits>
typename Traits::Channel ScaledAlpha(typename Traits::Channel mask, float opacity,
                                     typename Traits::Channel alpha);
template <>
uint8_t ScaledAlpha<Depth8>(uint8_t mask, float opacity, uint8_t alpha)
{
    return uint8_t(float(mask) / 255.0f * opacity * float(alpha));
}
template <>
uint16_t ScaledAlpha<Depth16>(uint16_t mask, float opacity, uint16_t alpha)
{
    // Full alpha at 16 bits is 32768, so mask 32768, opacity 1 and alpha 16384 give 16384.
    return uint16_t(float(mask) * (1.0f / 32768.0f) * opacity * float(alpha));
}
template <>
float ScaledAlpha<DepthFloat>(float mask, float opacity, float alpha)
{
    return mask * opacity * alpha;
}

}  // namespace

// Pixels the mask hides are skipped, so they keep whatever the caller filled or copied into the
// output beforehand.
template <class Traits>
PF_Err MaskOpacityKernel::Body(const PixelRect& stripe, bool polls)
{
    using Pixel = typename Traits::Pixel;
    const MaskOpacitySettings& s = *settings;
    // Every world read here is at least as large as the stripe.
    const PixelRect r = stripe.Intersect(WorldRect(input->width, input->height))
                            .Intersect(WorldRect(s.source->width, s.source->height));
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const Pixel* mask = RowOf<Traits>(input, y);
        const Pixel* src = RowOf<Traits>(s.source, y);
        Pixel* dst = RowOf<Traits>(output, y);
        for (int32_t x = r.left; x < r.right; ++x) {
            if (!Traits::Visible(mask[x].alpha)) continue;
            dst[x] = src[x];
            // The source's colour is kept, and only its alpha is scaled by the mask's alpha and
            // the opacity.
            dst[x].alpha = ScaledAlpha<Traits>(mask[x].alpha, s.opacity, src[x].alpha);
        }
        // Polling once per row limits how long an abort can go unnoticed.
        if (polls)
            if (PF_Err err = PollAbort(in_data)) return err;
    }
    return PF_Err_NONE;
}

// Body is defined in this file, so each depth the stripe job dispatches to is instantiated
// explicitly.
template PF_Err MaskOpacityKernel::Body<Depth8>(const PixelRect&, bool);
template PF_Err MaskOpacityKernel::Body<Depth16>(const PixelRect&, bool);
template PF_Err MaskOpacityKernel::Body<DepthFloat>(const PixelRect&, bool);

namespace {

// Where the pattern's centre goes for a layer whose opaque pixels lie in box.
void PatternPosition(const EffectRenderContext& context, const PatternOverlayValues& values,
                     const PixelRect& box, double& x, double& y)
{
    const double px = values.Position[0], py = values.Position[1];
    const PF_EffectWorld* output = context.output.world();
    // Without alignment, Position is in layer coordinates, and subtracting the output world's
    // origin moves it into that world.
    if (!values.AlignWithBoundingBox) {
        x = px - output->origin_x;
        y = py - output->origin_y;
        return;
    }
    // "Position" as a fraction of the layer's size at the current downsample.
    const double layer_w = double(context.in_data->width) * context.downsample_x;
    const double layer_h = double(context.in_data->height) * context.downsample_y;
    const double box_w = double(box.Width());
    const double box_h = double(box.Height());
    // Example: a layer 1000 wide at downsample 0.5 gives layer_w 500; with px 250 and a box 200
    // wide, x is box.left + 100, the box's middle. A zero-sized layer puts the centre at the box's
    // corner.
    x = box.left + (layer_w > 0.0 ? box_w * px / layer_w : 0.0);
    y = box.top + (layer_h > 0.0 ? box_h * py / layer_h : 0.0);
}

uint32_t WrapModeOf(WrapItem item)
{
    // Items from kWrapItemNone to kWrapItemMirror map to the wrap mode one lower; any other item
    // value falls back to kWrapNone.
    return item >= kWrapItemNone && item <= kWrapItemMirror ? uint32_t(item - 1) : kWrapNone;
}

PatternTransformSettings TransformSettings(const EffectRenderContext& context,
                                           const PatternOverlayValues& values,
                                           const PatternOverlayUnits& units,
                                           const PixelRect& box, const PF_EffectWorld* pattern,
                                           double sx, double sy, const SharedWorld& mask)
{
    PatternTransformSettings s{};
    PatternPosition(context, values, box, s.position_x, s.position_y);
    s.scale_x = sx;
    s.scale_y = sy;
    s.rotation = units.rotation;
    s.nearest = values.NearestNeighbor;
    s.pattern = pattern;
    s.wrap_mode = WrapModeOf(values.Wrap);
    s.overlap = units.overlap;
    // A mask world without pixels is passed as null, so the transform kernel skips masking.
    s.mask = HasPixels(mask.world()) ? mask.world() : nullptr;
    return s;
}

// Draws the pattern into the work world over box.
PF_Err DrawPattern(EffectRenderContext& context, const SharedWorld& work, const PixelRect& box,
                   const PatternTransformSettings& settings)
{
    // The kernel has no input world: it samples the pattern itself and writes only the box,
    // leaving the rest of work as it was made.
    PatternTransformKernel kernel(context.in_data, &context.suites, context.depth, work.world(),
                                  &settings);
    kernel.SetRect(box);
    // After the kernel finishes, one more poll catches an abort raised after its last stripe.
    if (PF_Err err = kernel.Run(-1)) return err;
    return PollAbort(context.in_data);
}

PF_Err ApplyMask(EffectRenderContext& context, const SharedWorld& mask, const SharedWorld& dest,
                 const PixelRect& box, const SharedWorld& work, double opacity)
{
    // The work world is the source and the mask is the kernel's input, so dest receives the
    // pattern only where the mask is visible.
    const MaskOpacitySettings settings{work.world(), float(opacity)};
    MaskOpacityKernel kernel(context.in_data, &context.suites, context.depth, mask.world(),
                             dest.world(), &settings);
    kernel.SetRect(box);
    if (PF_Err err = kernel.Run(-1)) return err;
    return PollAbort(context.in_data);
}

const ArgbColor kTransparent{0.0f, 0.0f, 0.0f, 0.0f};

PF_Err RenderOnLayer(EffectRenderContext& context, const PatternOverlayValues& values,
                     const PatternOverlayUnits& units, int32_t m, const SharedWorld& pattern,
                     double sx, double sy, const SharedWorld& work, const SharedWorld& mask)
{
    // With no blend mode the output starts transparent, so only the layer's visible pixels receive
    // the pattern; otherwise it starts as a copy of the layer to composite onto. Any error from
    // this step is kept and returned after the box is found.
    const PF_Err deferred = m == kBlendNone
                                 ? FillSharedWorld(context.in_data, context.output, kTransparent)
                                 : CopySharedWorld(context.in_data, context.input, context.output);
    // Without a pattern the result is that fill or copy alone: a transparent frame with no blend
    // mode, and the unchanged layer otherwise.
    if (!pattern) return deferred;

    // The pattern is drawn only inside the bounds of the layer's opaque pixels. These bounds also
    // anchor Position when it is aligned with the bounding box.
    const PixelRect box = HolderAlphaBounds(context.input.holder(), context.depth);
    const PatternTransformSettings settings =
        TransformSettings(context, values, units, box, pattern.world(), sx, sy, mask);
    if (deferred != PF_Err_NONE) return deferred;
    if (PF_Err err = DrawPattern(context, work, box, settings)) return err;

    const double opacity = units.opacity;
    // The layer itself serves as the mask, so the pattern shows through its visible pixels, with
    // its alpha scaled by theirs and by the opacity.
    if (m == kBlendNone) return ApplyMask(context, context.input, context.output, box, work, opacity);
    return CompositeWithTransferMode(context.in_data, work, context.output, &box, box.left,
                                     box.top, m, opacity, true);
}

PF_Err RenderOnAltSource(EffectRenderContext& context, const PatternOverlayValues& values,
                         const PatternOverlayUnits& units, int32_t m,
                         const SharedWorld& pattern, double sx, double sy,
                         const SharedWorld& work, const SharedWorld& mask, SharedWorld& alt)
{
    const PF_EffectWorld* output = context.output.world();
    // A differently sized "Alt Source" is copied into an output-sized world. alt is replaced even
    // when the copy fails, and that copy error is then returned.
    if (alt.world()->width != output->width || alt.world()->height != output->height) {
        SharedWorld resized;
        if (PF_Err err = MakeOutputSizedWorld(context, resized)) return err;
        const PF_Err copy_err = CopySharedWorld(context.in_data, alt, resized);
        alt = resized;
        if (copy_err != PF_Err_NONE) return copy_err;
    }
    // Here the pattern is placed over the "Alt Source"'s opaque pixels rather than over the
    // layer's.
    const PixelRect box = HolderAlphaBounds(alt.holder(), context.depth);
    if (pattern) {
        const PatternTransformSettings settings =
            TransformSettings(context, values, units, box, pattern.world(), sx, sy, mask);
        if (PF_Err err = DrawPattern(context, work, box, settings)) return err;
    }

    const double o = units.opacity;
    const double co = units.composite_opacity;
    const int32_t cm = CompositeBlendItemToIndex(values.CompositeBlendingMode);
    const CompositeMode composite = values.Composite;

    // The patterned "Alt Source" goes into dest.
    SharedWorld dest = context.output;
    // With a composite step, the patterned "Alt Source" goes into a separate output-sized world,
    // because the output is rebuilt from the layer afterwards.
    if (composite != kCompositeNone)
        if (PF_Err err = MakeOutputSizedWorld(context, dest)) return err;
    PF_Err err = PF_Err_NONE;
    if (m == kBlendNone) {
        // When dest is the output it is cleared first, so pixels outside the "Alt Source"'s
        // visible area end up transparent.
        if (composite == kCompositeNone)
            err = FillSharedWorld(context.in_data, dest, kTransparent);
        if (err == PF_Err_NONE) err = ApplyMask(context, alt, dest, box, work, o);
    } else {
        err = CopySharedWorld(context.in_data, alt, dest);
        if (err == PF_Err_NONE)
            err = CompositeWithTransferMode(context.in_data, work, dest, &box, box.left, box.top,
                                            m, o, true);
    }
    // With Composite None, the patterned "Alt Source" is the whole result.
    if (err != PF_Err_NONE || composite == kCompositeNone) return err;

    // Behind: the output becomes a copy of the layer, and the patterned "Alt Source" is composited
    // onto it within the box, using the composite blend mode and opacity.
    if (composite == kCompositeBehind) {
        if ((err = CopySharedWorld(context.in_data, context.input, context.output))) return err;
        return CompositeWithTransferMode(context.in_data, dest, context.output, &box, box.left,
                                         box.top, cm, co, false);
    }
    // In Front: the layer over the patterned "Alt Source".
    if ((err = FillSharedWorld(context.in_data, context.output, kTransparent))) return err;
    // The whole patterned "Alt Source" is laid down at composite opacity, and then the layer is
    // composited over it with the composite blend mode.
    const PixelRect whole{0, 0, dest.world()->width, dest.world()->height};
    if ((err = CompositeWithTransferMode(context.in_data, dest, context.output, &whole, 0, 0,
                                         kBlendNormalMode, co, false)))
        return err;
    return CompositeWholeWorld(context.in_data, context.input, context.output, cm);
}

}  // namespace

PF_Err RenderPatternOverlay(EffectRenderContext& context)
{
    // Values and units are read before the size check, which rejects an input or output without
    // pixels as a bad parameter.
    const PatternOverlayValues values = PatternOverlayValuesOf(context.records);
    const PatternOverlayUnits units = PatternOverlayUnitsOf(values);
    if (!HasPixels(context.input.world()) || !HasPixels(context.output.world()))
        return PF_Err_BAD_CALLBACK_PARAM;

    // Released in reverse order when the render returns.
    SharedWorld pattern, work, mask, alt;
    // The input is aligned to the output before anything is sized from it, because the work world
    // below takes the input's size.
    if (PF_Err err = AlignInputToOutput(context, context.input)) return err;
    const int32_t m = PatternBlendItemToIndex(values.BlendingMode);

    // sx and sy stay 1 when there is no pattern; otherwise AcquirePatternSource sets them to the
    // scale still to be applied when drawing.
    double sx = 1.0, sy = 1.0;
    if (PF_Err err = AcquirePatternSource(context, values, units, pattern, sx, sy)) return err;
    const PF_EffectWorld* input = context.input.world();
    if (PF_Err err = MakeRenderWorld(context, input->width, input->height, true, work)) return err;

    const A_Time now{context.current_time, context.time_scale};
    // Mask and "Alt Source" are checked out at the current time. Either may come back without
    // pixels, which the later steps treat as unused.
    PF_Err err = CheckoutLayerParam(context.in_data, &context.suites,
                                    values.Mask.host_index, now, mask);
    if (err == PF_Err_NONE) err = PollAbort(context.in_data);
    if (err == PF_Err_NONE)
        err = CheckoutLayerParam(context.in_data, &context.suites,
                                 values.AltSource.host_index, now, alt);
    if (err == PF_Err_NONE) err = PollAbort(context.in_data);
    if (err != PF_Err_NONE) return err;

    // An "Alt Source" without pixels means the pattern goes onto the effect's own layer.
    if (!HasPixels(alt.world()))
        return RenderOnLayer(context, values, units, m, pattern, sx, sy, work, mask);
    return RenderOnAltSource(context, values, units, m, pattern, sx, sy, work, mask, alt);
}

PF_Err RenderBody(EffectRenderContext& context)
{
    // RenderOnInputGrid calls RenderPatternOverlay with the context.
    return RenderOnInputGrid(context, RenderPatternOverlay);
}

}  // namespace Ombrix::PatternOverlay
