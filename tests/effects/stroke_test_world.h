// Small in-memory worlds for the stroke's tests and benchmarks: pixels of one
// depth behind a host world record, with optional padding at the end of each
// row so that code relying on width x pixel size instead of rowbytes fails.
#pragma once

#include <cstdint>
#include <vector>

#include "ae_effect.h"
#include "framework/pixels/pixel.h"

namespace Ombrix::Testing {

template <class Traits>
inline constexpr typename Traits::Channel kOpaque =
    typename Traits::Channel(Traits::kFullScale);

template <class Traits>
class TestWorld {
public:
    using Pixel = typename Traits::Pixel;
    using Channel = typename Traits::Channel;

    TestWorld(int32_t width, int32_t height, int32_t padPixels = 3)
        : stride_(width + padPixels), pixels_(std::size_t(stride_) * std::size_t(height))
    {
        for (Pixel& p : pixels_) p = Pixel{0, 0, 0, 0};
        world_.data = pixels_.empty() ? nullptr : reinterpret_cast<PF_PixelPtr>(pixels_.data());
        world_.rowbytes = A_long(stride_ * sizeof(Pixel));
        world_.width = width;
        world_.height = height;
    }

    const PF_EffectWorld* World() const { return &world_; }
    PF_EffectWorld* World() { return &world_; }
    int32_t Width() const { return world_.width; }
    int32_t Height() const { return world_.height; }

    Channel Alpha(int32_t x, int32_t y) const { return pixels_[std::size_t(y) * stride_ + x].alpha; }
    void SetAlpha(int32_t x, int32_t y, Channel a)
    {
        Pixel& p = pixels_[std::size_t(y) * stride_ + x];
        p.alpha = a;
        p.red = a;   // colour plays no part in distances; keep it premultiplied-looking
    }

private:
    int32_t stride_;
    std::vector<Pixel> pixels_;
    PF_EffectWorld world_{};
};

}  // namespace Ombrix::Testing
