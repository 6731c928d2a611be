/*
 * Textures output pixels. Each pixel's coordinates go through the output-to-texture matrix, and
 * the point is sampled from the texture. Put then first scales the texel's alpha by opacity. With
 * no blend, the texel replaces the pixel and its alpha is multiplied by the pixel's. Otherwise the
 * blend for the pixel's depth mixes the texel into the pixel's colour. TextureRows gives the same
 * result while computing the y part of the transform only once per row.
 */
#include "pixelops/texture_sampler.h"

#include <cmath>

namespace Ombrix {

uint32_t WrapModeFromPopup(TextureWrapItem item)
{
    // Popup items map by their offset from kTextureWrapNone. Anything out of range gives
    // kWrapNone.
    if (item >= kTextureWrapNone && item <= kTextureWrapMirror)
        return uint32_t(item - kTextureWrapNone);
    return kWrapNone;
}

TextureSampler::TextureSampler(PF_InData* in_data, AEGP_SuiteHandler* suites,
                               const PF_EffectWorld* texture, const Matrix3x3& transform,
                               float opacity, int32_t blend_mode, uint32_t wrap_mode)
    : in_data(in_data),
      suites(suites),
      sampler(in_data, suites, texture, wrap_mode),
      transform(transform),
      opacity(opacity)
{
    SetBlend(blend_mode);
}

TextureSampler::TextureSampler(const LayerSampler& sampler, const Matrix3x3& transform,
                               float opacity, int32_t blend_mode)
    : in_data(sampler.in_data),
      suites(sampler.suites),
      sampler(sampler),
      transform(transform),
      opacity(opacity)
{
    SetBlend(blend_mode);
}

void TextureSampler::SetBlend(int32_t blend_mode)
{
    // With no blend, the three blend pointers are not set and Put never reads them.
    none = blend_mode == kBlendNone;
    if (none) return;
    blend8 = SelectBlend8(blend_mode);
    blend16 = SelectBlend16(blend_mode);
    blend_float = SelectBlendFloat(blend_mode);
}

namespace {

// Float to an integer channel, truncating; NaN and values outside the
// channel's storage give its nearest end, so nothing converts out of range.
template <class Channel>
Channel TruncToChannel(float v)
{
    // kMax is the channel's all-ones value, 255 or 65535. So 300.7 gives 255, 12.9 gives 12, and
    // -1 or NaN gives 0.
    constexpr float kMax = float(Channel(~Channel(0)));
    if (!(v > 0.0f)) return 0;
    if (v >= kMax) return Channel(~Channel(0));
    return Channel(v);
}

template <class Traits> typename BlendFnOf<Traits>::Fn BlendOf(const TextureSampler& t);
template <> Blend8Fn BlendOf<Depth8>(const TextureSampler& t) { return t.blend8; }
template <> Blend16Fn BlendOf<Depth16>(const TextureSampler& t) { return t.blend16; }
template <> BlendFloatFn BlendOf<DepthFloat>(const TextureSampler& t) { return t.blend_float; }

}  // namespace

template <class Traits>
PF_Err TextureSampler::Apply(int32_t x, int32_t y, typename Traits::Pixel& pixel) const
{
    const double dx = x, dy = y;
    const double u = dx * transform.m[0][0] + dy * transform.m[1][0] + transform.m[2][0];
    const double v = dx * transform.m[0][1] + dy * transform.m[1][1] + transform.m[2][1];
    // Non-finite texture coordinates leave the pixel as it was and report no error.
    if (!std::isfinite(u) || !std::isfinite(v)) return PF_Err_NONE;

    typename Traits::Pixel texel{};
    const PF_Err err = sampler.Sample<Traits>(u, v, &texel);
    Put<Traits>(texel, pixel);
    return err;
}

template <class Traits>
void TextureSampler::Put(typename Traits::Pixel texel, typename Traits::Pixel& pixel) const
{
    using Channel = typename Traits::Channel;
    // Opacity scales the texel's alpha first: 8-bit alpha 200 at opacity 0.5 becomes 100.
    if constexpr (Traits::kDepth == kDepthFloat)
        texel.alpha = texel.alpha * opacity;
    else
        texel.alpha = TruncToChannel<Channel>(float(texel.alpha) * opacity);

    // With no blend, the colour comes from the texel and the alpha is the pixel's alpha fraction
    // times the texel's. Example: 8-bit alpha 128 times texel alpha 100 gives 50.
    if (none) {
        Channel alpha;
        if constexpr (Traits::kDepth == kDepth8)
            alpha = TruncToChannel<Channel>((float(pixel.alpha) / 255.0f) * float(texel.alpha));
        else if constexpr (Traits::kDepth == kDepth16)
            alpha = TruncToChannel<Channel>((float(pixel.alpha) * (1.0f / 32768.0f)) *
                                            float(texel.alpha));
        else
            alpha = texel.alpha * pixel.alpha;
        pixel = typename Traits::Pixel{alpha, texel.red, texel.green, texel.blue};
    } else {
        // The blend runs with the pixel at full alpha, then the pixel's own alpha is restored.
        // Only the colour channels keep the blend's result.
        const Channel saved = pixel.alpha;
        pixel.alpha = Channel(Traits::kFullScale);
        BlendFnOf<Traits>::Apply(BlendOf<Traits>(*this), pixel, texel);
        pixel.alpha = saved;
    }
}

template <class Traits>
TextureRows<Traits>::TextureRows(const TextureSampler& texture)
    : texture_(texture), samples_(texture.sampler)
{
}

// The y terms are recomputed only when the row changes or on the first call. Pixels taken along
// one row then cost one multiply per coordinate.
template <class Traits>
PF_Err TextureRows<Traits>::Apply(int32_t x, int32_t y, typename Traits::Pixel& pixel)
{
    const Matrix3x3& t = texture_.transform;
    if (!has_row_ || y != row_) {
        const double dy = y;
        u_row_ = dy * t.m[1][0];
        v_row_ = dy * t.m[1][1];
        row_ = y;
        has_row_ = true;
    }
    const double dx = x;
    const double u = dx * t.m[0][0] + u_row_ + t.m[2][0];
    const double v = dx * t.m[0][1] + v_row_ + t.m[2][1];
    if (!std::isfinite(u) || !std::isfinite(v)) return PF_Err_NONE;

    typename Traits::Pixel texel{};
    const PF_Err err = samples_.Sample(u, v, &texel);
    texture_.Put<Traits>(texel, pixel);
    return err;
}

// The templates are defined in this file, so each depth used elsewhere is instantiated here.
template class TextureRows<Depth8>;
template class TextureRows<Depth16>;
template class TextureRows<DepthFloat>;

template PF_Err TextureSampler::Apply<Depth8>(int32_t, int32_t, PF_Pixel8&) const;
template PF_Err TextureSampler::Apply<Depth16>(int32_t, int32_t, PF_Pixel16&) const;
template PF_Err TextureSampler::Apply<DepthFloat>(int32_t, int32_t, PF_PixelFloat&) const;

}  // namespace Ombrix
