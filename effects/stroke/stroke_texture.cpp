#include "stroke_texture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pixelops/blend.h"
#include "pixelops/texture_sampler.h"
#include "stroke_abort.h"
#include "stroke_params.h"

namespace Ombrix {

namespace {

Matrix3x3 Multiply(const Matrix3x3& a, const Matrix3x3& b)
{
    Matrix3x3 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
    return out;
}

Matrix3x3 Translation(double x, double y)
{
    return Matrix3x3{{{1, 0, 0}, {0, 1, 0}, {x, y, 1}}};
}

bool HasPixels(const PF_EffectWorld* world)
{
    return world != nullptr && world->data != nullptr && world->width > 0 && world->height > 0;
}

// Shrinks the texture to scale s (below 1) through the host's world
// transform, once per render; the holder then holds the smaller world.
PF_Err ShrinkTexture(EffectRenderContext& context, double s, SharedWorld& texture)
{
    const PF_EffectWorld* original = texture.world();
    const int32_t width = ScaledTextureSide(original->width, s);
    const int32_t height = ScaledTextureSide(original->height, s);

    SharedWorld shrunk;
    PF_Err err = MakeNewWorld(context.in_data, context.out_data, &context.suites, context.depth,
                              width, height, true, shrunk);
    if (err != PF_Err_NONE) return err;
    if (!HasPixels(shrunk.world())) return PF_Err_BAD_CALLBACK_PARAM;
    if ((err = PollAbort(context.in_data)) != PF_Err_NONE) return err;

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
    if ((err = PollAbort(context.in_data)) != PF_Err_NONE) return err;
    texture = shrunk;
    return PF_Err_NONE;
}

}  // namespace

Matrix3x3 TextureToOutput(const TexturePlacement& p)
{
    const double theta = p.rotation_degrees * std::numbers::pi / 180.0;
    const double c = std::cos(theta), n = std::sin(theta);
    const Matrix3x3 scale{{{p.scale_x, 0, 0}, {0, p.scale_y, 0}, {0, 0, 1}}};
    const Matrix3x3 rotate{{{c, n, 0}, {-n, c, 0}, {0, 0, 1}}};
    return Multiply(Multiply(Multiply(Translation(-p.width / 2, -p.height / 2), scale), rotate),
                    Translation(p.x, p.y));
}

bool InvertMatrix(const Matrix3x3& matrix, Matrix3x3& inverse)
{
    const auto& m = matrix.m;
    // cofactor[i][j] of entry (i, j); the inverse is the transposed
    // cofactors over the determinant.
    double cof[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int r0 = (i + 1) % 3, r1 = (i + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
            cof[i][j] = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
        }
    }
    const double det = m[0][0] * cof[0][0] + m[0][1] * cof[0][1] + m[0][2] * cof[0][2];
    Matrix3x3 out;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out.m[i][j] = cof[j][i] / det;
            if (!std::isfinite(out.m[i][j])) return false;
        }
    }
    inverse = out;
    return true;
}

int32_t ScaledTextureSide(int32_t side, double scale)
{
    const double v = double(side) * scale + 0.5;
    if (!(v >= 1.0)) return 1;                 // also NaN
    if (v >= double(side)) return std::max(side, 1);
    return int32_t(v);
}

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
    if (s < 1.0) {
        const double w = texture.world()->width, h = texture.world()->height;
        if ((err = ShrinkTexture(context, s, texture)) != PF_Err_NONE) return err;
        sx = s / (texture.world()->width / w);
        sy = s / (texture.world()->height / h);
    }

    const PF_EffectWorld* output = context.output.world();
    const double* position = p[kRecTexturePosition].value.xy;
    TexturePlacement placement;
    placement.width = texture.world()->width;
    placement.height = texture.world()->height;
    placement.scale_x = sx;
    placement.scale_y = sy;
    placement.rotation_degrees = p[kRecTextureRotation].value.d;
    if (p[kRecAlignWithBoundingBox].value.b == 0) {
        placement.x = position[0] - output->origin_x;
        placement.y = position[1] - output->origin_y;
    } else {
        // The position as a fraction of the layer, inside the opaque box
        // widened by the stroke.
        const double S = settings.size;
        const double left = bounds.left - S, top = bounds.top - S;
        placement.x = left + std::max((bounds.right + S) - left, 0.0) * position[0] /
                                 (context.in_data->width * context.downsample_x);
        placement.y = top + std::max((bounds.bottom + S) - top, 0.0) * position[1] /
                                (context.in_data->height * context.downsample_y);
    }

    Matrix3x3 output_to_texture;
    if (!InvertMatrix(TextureToOutput(placement), output_to_texture)) return PF_Err_NONE;

    const float opacity = float(p[kRecTextureOpacity].value.d * 0.01);
    const int32_t blend = BlendModeFromPopup(p[kRecTextureBlendingMode].value.i);
    const uint32_t wrap = WrapModeFromPopup(p[kRecTextureWrap].value.i);
    settings.sampler = std::make_unique<TextureSampler>(context.in_data, &context.suites,
                                                        texture.world(), output_to_texture,
                                                        opacity, blend, wrap);
    return PF_Err_NONE;
}

}  // namespace Ombrix
