// OmbrixDropShadow's render body.
#include "shadow_render.h"

#include <algorithm>
#include <cstdint>

#include "dropshadow_handlers.h"
#include "dropshadow_params.h"
#include "pixelops/translucent.h"
#include "shadow_job.h"
#include "softness_blur.h"

namespace Ombrix::DropShadow {

namespace {

bool HasPixels(const PF_EffectWorld* world)
{
    return world != nullptr && world->data != nullptr && world->width > 0 && world->height > 0;
}

PF_Err PollAbort(PF_InData* in_data)
{
    return in_data->inter.abort != nullptr ? in_data->inter.abort(in_data->effect_ref)
                                           : PF_Err_NONE;
}

int32_t ClampToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A cleared world of the output's size and the render's depth. A world that
// comes back without pixels ends the render.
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
PF_Err AlignInput(EffectRenderContext& context, SharedWorld& layer)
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
    layer = aligned;
    return PF_Err_NONE;
}

// "Alt Source": another layer casts the shadow. One of the output's size is
// taken as it is; any other is first copied whole onto a world of the
// output's size.
PF_Err TakeAltSource(EffectRenderContext& context, SharedWorld& alt, SharedWorld& source)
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
    if ((err = CopyWorldRect(context.in_data, layer, resized.world(), whole, whole)) != PF_Err_NONE)
        return err;
    source = resized;
    return PF_Err_NONE;
}

struct ShadowSource {
    SharedWorld world;
    PixelRect box{0, 0, 0, 0};   // the world's own opaque box
    double origin_x = 0.0, origin_y = 0.0;
    DoubleBox shadow_box{0, 0, 0, 0};
};

PF_Err RunNormal(EffectRenderContext& context, const SharedWorld& layer, ShadowSource& src,
                 SharedWorld& texture)
{
    ShadowSettings settings;
    PF_Err err = PrepareShadow(context, src.world, src.box, src.origin_x, src.origin_y, texture,
                               src.shadow_box, settings);
    if (err != PF_Err_NONE) return err;
    ShadowJob job(context.in_data, &context.suites, context.depth, layer.world(),
                  context.output.world(), &settings);
    job.SetRect(settings.target);
    return job.Run(-1);
}

PF_Err RunTranslucent(EffectRenderContext& context, const SharedWorld& layer, ShadowSource& src,
                      SharedWorld& texture)
{
    const ParamValue* p = context.records;
    TranslucentShadowSettings settings;
    PF_Err err = PrepareShadow(context, src.world, src.box, src.origin_x, src.origin_y, texture,
                               src.shadow_box, settings);
    if (err != PF_Err_NONE) return err;

    // The criteria always come from the layer itself, never from the source
    // that casts the shadow.
    TranslucentCriteria& criteria = settings.criteria;
    SetTranslucentParams(criteria, uint32_t(p[kRecTranslucentMode].value.i),
                         p[kRecNeighbor].value.i, context.downsample_x,
                         p[kRecThreshold].value.d, p[kRecThresholdSoftness].value.d,
                         p[kRecCriterialOpacity].value.d);
    err = ComputeTranslucentCriterion(criteria, context.in_data, &context.suites, context.depth,
                                      layer.world(), settings.target, true);
    if (err != PF_Err_NONE) return err;

    TranslucentShadowJob job(context.in_data, &context.suites, context.depth, layer.world(),
                             context.output.world(), &settings);
    job.SetRect(settings.target);
    return job.Run(-1);
}

}  // namespace

PF_Err RenderDropShadow(EffectRenderContext& context)
{
    const ParamValue* p = context.records;
    if (!HasPixels(context.input.world()) || !HasPixels(context.output.world()))
        return PF_Err_BAD_CALLBACK_PARAM;

    // Released in reverse order when the render returns: the texture, the
    // shadow source, the Alt Source layer, then the aligned layer.
    SharedWorld layer = context.input;
    SharedWorld alt;
    ShadowSource src;
    SharedWorld texture;

    PF_Err err = AlignInput(context, layer);
    if (err != PF_Err_NONE) return err;
    src.world = layer;

    if (p[kRecShadowOnly].value.b != 0)
        err = FillSharedWorld(context.in_data, context.output, ArgbColor{0, 0, 0, 0});
    else
        err = CopySharedWorld(context.in_data, layer, context.output);
    if (err != PF_Err_NONE) return err;

    if ((err = TakeAltSource(context, alt, src.world)) != PF_Err_NONE) return err;

    const PixelRect box = AlphaBoundsForDepth(context.depth, src.world.world());
    src.box = box;
    src.shadow_box = DoubleBox{double(box.left), double(box.top), double(box.right),
                               double(box.bottom)};

    const double s = p[kRecSoftness].value.d * context.downsample_x;
    // A softness beyond the parameter's range (only damaged data holds one)
    // would size the blur beyond any frame: refused before anything is made.
    if (s > kDropShadowParamTable[kRecSoftness].max.d) return PF_Err_OUT_OF_MEMORY;
    if (s > 0.001 && box.right > box.left && box.bottom > box.top) {
        SoftnessBlurResult blurred;
        err = SoftnessBlur(context.in_data, context.out_data, &context.suites, context.depth,
                           src.world.world(), box, s, blurred);
        if (err != PF_Err_NONE) return err;
        src.world = blurred.world;
        src.origin_x = blurred.x_offset;
        src.origin_y = blurred.y_offset;
        src.box = AlphaBoundsForDepth(context.depth, src.world.world());
        src.shadow_box = DoubleBox{box.left - s, box.top - s, box.right + s, box.bottom + s};
    }

    if (p[kRecMode].value.i == kModeNormal) return RunNormal(context, layer, src, texture);
    return RunTranslucent(context, layer, src, texture);
}

PF_Err RenderBody(EffectRenderContext& context) { return RenderDropShadow(context); }

}  // namespace Ombrix::DropShadow
