/*
 * Builds the stroke's texture sampler for one render. It checks out the Texture layer and stops
 * without a sampler when the layer has no pixels or the scale is zero. A scale below 100% first
 * shrinks the layer into texture. The layer is then placed either at Texture Position less the
 * output origin or, when aligned with the bounding box, as a fraction of the layer mapped into the
 * alpha box widened by the stroke size.
 */
#include "stroke_texture.h"

#include <algorithm>

#include "framework/render_checks.h"
#include "pixelops/texture_prepare.h"
#include "stroke_params.h"

namespace Ombrix {

PF_Err PrepareStrokeTexture(EffectRenderContext& context, const PixelRect& bounds,
                            SharedWorld& texture, StrokeSettings& settings)
{
    using namespace Stroke;
    const ParamValue* p = context.records;
    const A_Time now{context.current_time, context.time_scale};

    PF_Err err = CheckoutLayerParam(context.in_data, &context.suites,
                                    int32_t(p[kRecTexture].host_index), now, texture);
    if (err != PF_Err_NONE) return err;
    if ((err = PollAbort(context.in_data)) != PF_Err_NONE) return err;
    if (!HasPixels(texture.world())) return PF_Err_NONE;

    // A texture scaled to nothing has no inverse placement: no texture.
    const double s = p[kRecTextureScale].value.d * 0.01;
    if (s == 0.0) return PF_Err_NONE;
    double sx = s, sy = s;
    // ShrinkTexture replaces texture with a smaller copy and writes the scales still left to apply
    // into sx and sy. Scales of 1 or more go to the sampler unchanged.
    if (s < 1.0) {
        if ((err = ShrinkTexture(context, s, texture, sx, sy)) != PF_Err_NONE) return err;
        if ((err = PollAbort(context.in_data)) != PF_Err_NONE) return err;
    }

    const PF_EffectWorld* output = context.output.world();
    const double* position = p[kRecTexturePosition].value.xy;
    TexturePlacement placement;
    placement.width = texture.world()->width;
    placement.height = texture.world()->height;
    placement.scale_x = sx;
    placement.scale_y = sy;
    placement.rotation_degrees = p[kRecTextureRotation].value.d;
    // Not aligned: the position is taken in layer coordinates and moved onto the output world by
    // subtracting its origin.
    if (p[kRecAlignWithBoundingBox].value.b == 0) {
        placement.x = position[0] - output->origin_x;
        placement.y = position[1] - output->origin_y;
    } else {
        // The position as a fraction of the layer, inside the opaque box
        // widened by the stroke.
        const double S = settings.size;
        const double left = bounds.left - S, top = bounds.top - S;
        // Example: bounds left 10 and right 110, S 5, layer width 200, downsample 1, position x
        // 100. Then left is 5, the widened width is 110, and placement.x is 5 + 110 × 100 / 200 =
        // 60, the middle of the widened box.
        placement.x = left + std::max((bounds.right + S) - left, 0.0) * position[0] /
                                 (context.in_data->width * context.downsample_x);
        placement.y = top + std::max((bounds.bottom + S) - top, 0.0) * position[1] /
                                (context.in_data->height * context.downsample_y);
    }

    // The sampler reads texture, so the caller must keep texture alive for as long as the job
    // runs.
    settings.sampler = MakeTextureSampler(context, texture, placement,
                                          p[kRecTextureOpacity].value.d,
                                          p[kRecTextureBlendingMode].value.i,
                                          p[kRecTextureWrap].value.i);
    return PF_Err_NONE;
}

}  // namespace Ombrix
