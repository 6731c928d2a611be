// The per-pixel steps that the Normal and the Translucent stroke kernels
// share: how much of a pixel the stroke covers and the stroke's colour
// there. Written once
// over the depth traits; the per-depth arithmetic (truncation at 8 and 16
// bits, exact products in float) lives in the small helpers below.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "distance_field.h"
#include "framework/pixels/pixel.h"
#include "gradients/color_ramp.h"
#include "gradients/gradient_evaluator.h"
#include "pixelops/hls.h"
#include "stroke_settings.h"

namespace Ombrix {

// An alpha scaled by a factor in 0..1: truncated at 8 and 16 bits, exact in
// float.
template <class Traits>
inline typename Traits::Channel ScaleStrokeAlpha(typename Traits::Channel alpha, float factor)
{
    if constexpr (Traits::kDepth == kDepthFloat)
        return alpha * factor;
    else
        return typename Traits::Channel(float(alpha) * factor);
}

// Reads one prepared StrokeSettings for one stripe. The constant colour and
// its size-weighted alpha are converted once, at construction.
template <class Traits>
class StrokePaint {
public:
    using Pixel = typename Traits::Pixel;
    using Channel = typename Traits::Channel;

    StrokePaint(const StrokeSettings& settings, const PF_EffectWorld* source)
        : settings_(settings), source_(source), size_(settings.size)
    {
        Traits::FromColor(settings.color, base_);
        // A stroke thinner than one pixel draws at the fraction of its opacity.
        const float size_factor = std::clamp(size_, 0.0f, 1.0f);
        base_alpha_ = ScaleStrokeAlpha<Traits>(base_.alpha, size_factor);
        pixel_count_ = settings.distances.size();
    }

    // Coverage of the pixel at index of the stroke rectangle: false when the
    // pixel lies beyond the stroke's outer edge (or no inside pixel reaches
    // it at all); else its distance d and coverage in (0, 1].
    bool Cover(std::size_t index, float& distance, float& coverage) const
    {
        const float d = settings_.distances[index];
        if (!(d < kChamferUnreached)) return false;
        const float e = (size_ + 0.5f) - d;
        if (e < 0.0f) return false;
        const float c = std::min(e, 1.0f);
        if (double(c) < 1e-6) return false;
        distance = d;
        coverage = c;
        return true;
    }

    // size + 0.5: distances beyond it are not covered.
    float Reach() const { return size_ + 0.5f; }

    // The one colour of a stroke that has a single colour (Color Type Color
    // without a ramp), its alpha weighted by the size; false for the others.
    bool ConstantColour(Pixel& colour) const
    {
        if (settings_.color_kind != kStrokeColorRgb || settings_.ramp) return false;
        colour = base_;
        colour.alpha = base_alpha_;
        return true;
    }

    // Calls visit(i, d, c) for every pixel index + i, i in [0, count), of a
    // row of the stroke rectangle that Cover accepts, in order. Most of a
    // frame lies beyond the stroke's reach: blocks of pixels are first put
    // through Cover's first two tests all at once (a loop the compiler can
    // vectorise), and only blocks where one passes are walked pixel by pixel.
    template <class Visit>
    void ForEachCovered(std::size_t index, int32_t count, Visit&& visit) const
    {
        const float* d = settings_.distances.data() + index;
        const float reach = Reach();
        for (int32_t i = 0; i < count; i += kCoverBlock) {
            const int32_t n = std::min(kCoverBlock, count - i);
            if (n == kCoverBlock && !MayCover(d + i, reach)) continue;
            for (int32_t k = i; k < i + n; ++k) {
                float distance, coverage;
                if (Cover(index + std::size_t(k), distance, coverage)) visit(k, distance, coverage);
            }
        }
    }

    // The stroke pixel at index for distance d and coverage c, before any
    // texture. False only when an HLS pixel has no source pixel to take its
    // colour from.
    bool Colour(std::size_t index, float d, float c, Pixel& out) const
    {
        // The position t = d / size_ across the stroke, taken only by the
        // kinds that read it.
        switch (settings_.color_kind) {
        case kStrokeColorRgb:
            if (!settings_.ramp) {
                out = base_;
                out.alpha = ScaleStrokeAlpha<Traits>(base_alpha_, c);
            } else {
                Traits::FromColor(SampleColorRamp(*settings_.ramp, double(d / size_)), out);
                out.alpha = ScaleStrokeAlpha<Traits>(out.alpha, c);
            }
            return true;
        case kStrokeColorHls: return ShiftedSource(index, d / size_, c, out);
        default:
            Traits::FromColor(EvaluateGradient(*settings_.evaluator, d / size_), out);
            out.alpha = ScaleStrokeAlpha<Traits>(out.alpha, c);
            return true;
        }
    }

private:
    static constexpr int32_t kCoverBlock = 16;

    // Whether any of a block of distances passes Cover's tests of reach:
    // reached at all and not beyond the outer edge (reach - d >= 0, NaN
    // counting as not beyond, as in Cover).
    static bool MayCover(const float* d, float reach)
    {
        uint32_t any = 0;
        for (int32_t k = 0; k < kCoverBlock; ++k)
            any |= uint32_t(d[k] < kChamferUnreached) & uint32_t(!(reach - d[k] < 0.0f));
        return any != 0;
    }

    // The nearest layer pixel's colour shifted in hue and scaled in lightness
    // and saturation, by the constant colour or by the ramp at t.
    bool ShiftedSource(std::size_t index, float t, float c, Pixel& out) const
    {
        const std::size_t n = index < settings_.nearest.size() ? settings_.nearest[index]
                                                               : std::size_t(kNoNearestSource);
        if (n >= pixel_count_) return false;
        const int64_t width = settings_.rect.Width();
        const int32_t x = int32_t(settings_.rect.left + int64_t(n) % width);
        const int32_t y = int32_t(settings_.rect.top + int64_t(n) / width);
        const Pixel& src = RowOf<Traits>(source_, y)[x];

        const HlsColor shift =
            settings_.ramp ? SampleHlsRamp(*settings_.ramp, double(t)) : settings_.shift;
        ArgbColor rgb = ShiftHls(ArgbColor{1.0f, Traits::ToUnit(src.red),
                                           Traits::ToUnit(src.green), Traits::ToUnit(src.blue)},
                                 shift);
        rgb.alpha = shift.alpha;
        Traits::FromColor(rgb, out);
        out.alpha = ScaleStrokeAlpha<Traits>(settings_.ramp ? out.alpha : base_alpha_, c);
        return true;
    }

    const StrokeSettings& settings_;
    const PF_EffectWorld* source_;
    float size_;
    Pixel base_{};
    Channel base_alpha_{};
    std::size_t pixel_count_ = 0;
};

}  // namespace Ombrix
