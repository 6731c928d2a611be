// The shadow pixel shared by both jobs: the shadow source's alpha scaled by
// the opacity in a flat colour, or the source's own colour shifted in HLS.
#pragma once

#include "framework/pixels/pixel.h"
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
        : flat_(s.color_type == kColorTypeColor), opacity_(s.color.alpha), shift_(s.shift)
    {
        // The flat colour is converted once; only its colour channels are used.
        Traits::FromColor(s.color, colour_);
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
        ArgbColor shifted = ShiftHls(
            ArgbColor{Traits::ToUnit(sampled.alpha), Traits::ToUnit(sampled.red),
                      Traits::ToUnit(sampled.green), Traits::ToUnit(sampled.blue)},
            shift_);
        shifted.alpha = ClampUnit(Traits::ToUnit(sampled.alpha) * opacity_);
        Traits::FromColor(shifted, out);
        return out;
    }

private:
    bool flat_;
    float opacity_;
    HlsColor shift_;
    Pixel colour_{};
};

}  // namespace Ombrix::DropShadow
