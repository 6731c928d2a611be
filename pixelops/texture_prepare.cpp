#include "pixelops/texture_prepare.h"

#include "framework/render_sources.h"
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
    mode.opacity = 255;
    mode.opacitySu = 32768;
    PF_FloatMatrix matrix{{{double(width) / original->width, 0, 0},
                           {0, double(height) / original->height, 0},
                           {0, 0, 1}}};
    const PF_Rect dest{0, 0, width, height};
    err = context.in_data->utils->transform_world(
        context.in_data->effect_ref, PF_Quality_HI, PF_MF_Alpha_STRAIGHT, PF_Field_FRAME,
        original, &mode, nullptr, &matrix, 1, true, &dest, shrunk.world());
    if (err != PF_Err_NONE) return err;
    const double w = original->width, h = original->height;
    texture = shrunk;
    sx = s / (texture.world()->width / w);
    sy = s / (texture.world()->height / h);
    return PF_Err_NONE;
}

std::unique_ptr<TextureSampler> MakeTextureSampler(EffectRenderContext& context,
                                                   const SharedWorld& texture,
                                                   const TexturePlacement& placement,
                                                   double opacity, int32_t blend_item,
                                                   int32_t wrap_item)
{
    Matrix3x3 output_to_texture;
    if (!InvertMatrix(TextureToOutput(placement), output_to_texture)) return nullptr;
    return std::make_unique<TextureSampler>(context.in_data, &context.suites, texture.world(),
                                            output_to_texture, float(opacity * 0.01),
                                            BlendModeFromPopup(blend_item),
                                            WrapModeFromPopup(wrap_item));
}

}  // namespace Ombrix
