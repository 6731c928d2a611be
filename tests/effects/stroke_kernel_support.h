// In-memory worlds and settings for the stroke kernels' tests: a layer is
// drawn into an image, its distance field computed as the render does, and
// a job's stripes are run directly, without a host.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/pixels/pixel.h"
#include "stroke_render.h"
#include "stroke_settings.h"

namespace Ombrix::StrokeTest {

// Pixels of one depth behind a host world record, with padded rows so that a
// body ignoring rowbytes reads the wrong pixels.
template <class Traits>
class Image {
public:
    using Pixel = typename Traits::Pixel;
    using Channel = typename Traits::Channel;

    Image(int32_t width, int32_t height, int32_t pad = 2)
        : stride_(width + pad), pixels_(std::size_t(stride_) * std::size_t(std::max(height, 1)))
    {
        world_.width = width;
        world_.height = height;
        world_.rowbytes = A_long(stride_ * sizeof(Pixel));
        world_.data = reinterpret_cast<PF_PixelPtr>(pixels_.data());
    }
    Image(const Image& other) : stride_(other.stride_), pixels_(other.pixels_), world_(other.world_)
    {
        world_.data = reinterpret_cast<PF_PixelPtr>(pixels_.data());
    }
    Image& operator=(const Image&) = delete;

    Pixel& At(int32_t x, int32_t y) { return pixels_[std::size_t(y) * stride_ + x]; }
    const Pixel& At(int32_t x, int32_t y) const { return pixels_[std::size_t(y) * stride_ + x]; }
    PF_EffectWorld* World() { return &world_; }
    const PF_EffectWorld* World() const { return &world_; }
    int32_t Width() const { return world_.width; }
    int32_t Height() const { return world_.height; }

private:
    int32_t stride_;
    std::vector<Pixel> pixels_;
    PF_EffectWorld world_{};
};

template <class Traits>
constexpr typename Traits::Channel Full()
{
    return typename Traits::Channel(Traits::kFullScale);
}

// A channel as 0..1.
template <class Traits>
float Unit(typename Traits::Channel v)
{
    return Traits::ToUnit(v);
}

// A channel from 0..1, as a hard-edged fixture would store it.
template <class Traits>
typename Traits::Channel FromUnit(float v)
{
    if constexpr (Traits::kDepth == kDepthFloat) return v;
    else return typename Traits::Channel(std::lround(v * Traits::kFullScale));
}

// An opaque layer pixel of colour (r, g, b) in 0..1.
template <class Traits>
typename Traits::Pixel Opaque(float r, float g, float b)
{
    return typename Traits::Pixel{Full<Traits>(), FromUnit<Traits>(r), FromUnit<Traits>(g),
                                  FromUnit<Traits>(b)};
}

// Fills settings for a stroke of size S in a constant colour {opacity, r,
// g, b} around layer's opaque pixels, as the render prepares it.
template <class Traits>
void PrepareConstantStroke(StrokeSettings& settings, const Image<Traits>& layer, float size,
                           const ArgbColor& color, StrokeColorKind kind = kStrokeColorRgb,
                           double threshold = 0.0)
{
    settings.drawable = true;
    settings.size = size;
    settings.threshold = threshold;
    settings.color_kind = kind;
    // The HLS kind reads the colour's slots as {opacity, hue shift,
    // lightness factor, saturation factor}.
    settings.color = color;
    if (kind == kStrokeColorHls)
        settings.shift = HlsColor{color.alpha, color.red, color.green, color.blue};
    const PixelRect bounds = AlphaBoundsForDepth(Traits::kDepth, layer.World());
    ASSERT_TRUE(Stroke::ComputeStrokeField(Traits::kDepth, layer.World(), bounds, settings));
    ASSERT_TRUE(settings.FieldsMatchRect());
}

// Runs stripes 0..n-1 of a job directly; the first error, else 0.
template <class Job>
PF_Err RunStripes(Job& job, int32_t n)
{
    PF_Err first = PF_Err_NONE;
    for (int32_t i = 0; i < n; ++i) {
        const PF_Err err = job.RunStripe(i, n, i == 0);
        if (first == PF_Err_NONE) first = err;
    }
    return first;
}

// Every pixel of two images equal, channel by channel.
template <class Traits>
::testing::AssertionResult SamePixels(const Image<Traits>& a, const Image<Traits>& b)
{
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x) {
            const auto& p = a.At(x, y);
            const auto& q = b.At(x, y);
            if (p.alpha != q.alpha || p.red != q.red || p.green != q.green || p.blue != q.blue)
                return ::testing::AssertionFailure() << "pixels differ at (" << x << ", " << y << ")";
        }
    return ::testing::AssertionSuccess();
}

}  // namespace Ombrix::StrokeTest
