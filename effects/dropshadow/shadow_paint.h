// The shadow pixel shared by both jobs: the shadow source's alpha scaled by
// the opacity in a flat colour, or the source's own colour shifted in HLS.
#pragma once

#include "framework/pixel.h"
#include "pixelops/blend.h"
#include "pixelops/hls.h"
#include "shadow_settings.h"

namespace Ombrix::DropShadow {

// 0..1; NaN gives 0.
inline float ClampUnit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

template <class Traits>
class ShadowPaint {
public:
    using Pixel = typename Traits::Pixel;

    explicit ShadowPaint(const ShadowSettings& s)
        : flat_(s.color_type == 1), opacity_(s.color.alpha), shift_(s.color)
    {
        // The flat colour is converted once; only its colour channels are used.
        Traits::FromColor(ArgbColor{opacity_, s.color.red, s.color.green, s.color.blue}, colour_);
    }

    bool flat() const { return flat_; }

    // The shadow pixel for the sampled source pixel.
    Pixel Paint(const Pixel& sampled) const
    {
        Pixel out;
        if (flat_) {
            out = colour_;
            out.alpha = ClampWeakenedAlpha<Traits>(float(sampled.alpha) * opacity_);
            return out;
        }
        const ArgbColor rgb{Traits::ToUnit(sampled.alpha), Traits::ToUnit(sampled.red),
                            Traits::ToUnit(sampled.green), Traits::ToUnit(sampled.blue)};
        HlsColor hls;
        RgbToHls(hls, rgb);
        hls.hue = hls.hue + shift_.red;
        hls.lightness = hls.lightness * shift_.green;
        hls.saturation = hls.saturation * shift_.blue;
        ArgbColor shifted;
        HlsToRgb(shifted, hls);
        shifted.alpha = ClampUnit(Traits::ToUnit(sampled.alpha) * opacity_);
        Traits::FromColor(shifted, out);
        return out;
    }

private:
    bool flat_;
    float opacity_;
    ArgbColor shift_;
    Pixel colour_{};
};

// The two ways a shadow pixel meets the output pixel.
template <class Traits> struct ShadowComposite;
template <> struct ShadowComposite<Depth8> {
    static void Behind(PF_Pixel8& out, const PF_Pixel8& s) { out = BlendNormal8(s, out); }
    static void Add(PF_Pixel8& out, const PF_Pixel8& s) { out = BlendAlphaAdd8(s, out); }
};
template <> struct ShadowComposite<Depth16> {
    static void Behind(PF_Pixel16& out, const PF_Pixel16& s) { out = BlendNormal16(s, out); }
    static void Add(PF_Pixel16& out, const PF_Pixel16& s) { out = BlendAlphaAdd16(s, out); }
};
template <> struct ShadowComposite<DepthFloat> {
    static void Behind(PF_PixelFloat& out, const PF_PixelFloat& s) { BlendNormalFloat(out, s, out); }
    static void Add(PF_PixelFloat& out, const PF_PixelFloat& s) { BlendAlphaAddFloat(out, s, out); }
};

// Alpha below which a pixel counts as transparent: one 8-bit level, 64
// 16-bit levels, half an 8-bit level in float.
template <class Traits> constexpr typename Traits::Channel kEpsilon{};
template <> inline constexpr uint8_t kEpsilon<Depth8> = 1;
template <> inline constexpr uint16_t kEpsilon<Depth16> = 64;
template <> inline constexpr float kEpsilon<DepthFloat> = 0.0019607844f;

}  // namespace Ombrix::DropShadow
