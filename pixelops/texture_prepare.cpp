/*
 * Readies a texture layer for sampling at the current time. The layer is checked out, and for
 * scales below 1 it is first resampled smaller by the host. Its placement on the output is then
 * built from the parameters and inverted into a TextureSampler. The scale left over after
 * resampling is put into the placement, so the texture still lands at the requested size. On any
 * early return the sampler argument is left as it was.
 */
#include "pixelops/texture_prepare.h"

#include <algorithm>

#include "framework/render/render_checks.h"
#include "framework/render/render_sources.h"
#include "pixelops/blend.h"

namespace Ombrix {

PF_Err ShrinkTexture(EffectRenderContext& context, double s, SharedWorld& texture, double& sx,
                     double& sy)
{
    const PF_EffectWorld* original = texture.world();
    const int32_t width = ScaledTextureSide(original->width, s);
    const int32_t height = ScaledTextureSide(original->height, s);

    SharedWorld shrunk;
    PF_Err err = MakeRenderWorld(context, width, height, true, shrunk);
    if (err != PF_Err_NONE) return err;

    PF_CompositeMode mode{};
    mode.xfer = PF_Xfer_IN_FRONT;
    // Full opacity is given in both the 8-bit and the 16-bit units, so the copy is unweakened at
    // either depth.
    mode.opacity = 255;
    mode.opacitySu = 32768;
    // The diagonal maps the original's size onto the rounded new size, one factor per axis.
    PF_FloatMatrix matrix{{{double(width) / original->width, 0, 0},
                           {0, double(height) / original->height, 0},
                           {0, 0, 1}}};
    const PF_Rect dest{0, 0, width, height};
    err = context.in_data->utils->transform_world(
        context.in_data->effect_ref, PF_Quality_HI, PF_MF_Alpha_STRAIGHT, PF_Field_FRAME,
        original, &mode, nullptr, &matrix, 1, true, &dest, shrunk.world());
    if (err != PF_Err_NONE) return err;
    // The original's size is read before texture is reassigned to the shrunk world.
    const double w = original->width, h = original->height;
    texture = shrunk;
    sx = s / (texture.world()->width / w);
    sy = s / (texture.world()->height / h);
    return PF_Err_NONE;
}

std::unique_ptr<TextureSampler> MakeTextureSampler(EffectRenderContext& context,
                                                   const SharedWorld& texture,
                                                   const TexturePlacement& placement,
                                                   float opacity, TextureBlendItem blend_item,
                                                   TextureWrapItem wrap_item)
{
    Matrix3x3 output_to_texture;
    // A placement that cannot be inverted yields a null sampler.
    if (!InvertMatrix(TextureToOutput(placement), output_to_texture)) return nullptr;
    return std::make_unique<TextureSampler>(context.in_data, &context.suites, texture.world(),
                                            output_to_texture, opacity,
                                            BlendModeFromPopup(blend_item),
                                            WrapModeFromPopup(wrap_item));
}

PF_Err PrepareTexture(EffectRenderContext& context, const TextureParams& params,
                      const DoubleBox& align_box, bool poll_after_resample, SharedWorld& texture,
                      std::unique_ptr<TextureSampler>& sampler, const OutputWindow& window)
{
    const A_Time now{context.current_time, context.time_scale};
    PF_Err err = CheckoutLayerParam(context.in_data, &context.suites, params.host_index, now,
                                    texture);
    if (err == PF_Err_NONE) err = PollAbort(context.in_data);
    // A failed checkout or abort returns its error. A layer without pixels returns no error and
    // makes no sampler.
    if (err != PF_Err_NONE || !HasPixels(texture.world())) return err;

    // A texture scaled to nothing has no inverse placement: no texture.
    const double s = params.scale;
    if (s == 0.0) return PF_Err_NONE;
    double sx = s, sy = s;
    // Only shrinking resamples the layer; scales of 1 and above are left entirely to the placement
    // matrix.
    if (s < 1.0) {
        if ((err = ShrinkTexture(context, s, texture, sx, sy)) != PF_Err_NONE) return err;
        if (poll_after_resample && (err = PollAbort(context.in_data)) != PF_Err_NONE) return err;
    }

    TexturePlacement placement;
    placement.width = texture.world()->width;
    placement.height = texture.world()->height;
    placement.scale_x = sx;
    placement.scale_y = sy;
    placement.rotation_degrees = params.rotation_degrees;
    if (!params.align_with_box) {
        // The position on the grid: less the grid's own origin in layer pixels.
        placement.x = params.position[0] - double(window.grid_left);
        placement.y = params.position[1] - double(window.grid_top);
    } else {
        // The position as a fraction of the layer, inside the box.
        const DoubleBox& box = align_box;
        // The position is read as a fraction of the layer size times the downsample factor, then
        // spread over the box. Example: box 10..110, width 200, downsample 1, position 100 gives x
        // = 60. An inverted box acts as zero-wide, leaving x at box.left.
        placement.x = box.left + std::max(box.right - box.left, 0.0) * params.position[0] /
                                     (context.in_data->width * context.downsample_x);
        placement.y = box.top + std::max(box.bottom - box.top, 0.0) * params.position[1] /
                                    (context.in_data->height * context.downsample_y);
    }

    sampler = MakeTextureSampler(context, texture, placement, params.opacity,
                                 params.blend_item, params.wrap_item);
    return PF_Err_NONE;
}

}  // namespace Ombrix
