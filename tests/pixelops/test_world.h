// Small in-memory worlds for the pixel-operation tests, with padded rows so
// that a body which ignores the row stride reads the wrong pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "framework/pixels/pixel.h"

namespace Ombrix::Test {

template <class Traits>
struct TestWorld {
    using Pixel = typename Traits::Pixel;
    TestWorld(int32_t width, int32_t height, int32_t pad = 3)
        : storage(size_t((width + pad) * std::max(height, 1)) * sizeof(Pixel) + 16, 0)
    {
        world.data = reinterpret_cast<PF_PixelPtr>(storage.data());
        world.width = width;
        world.height = height;
        world.rowbytes = int32_t((width + pad) * sizeof(Pixel));
    }
    Pixel& At(int32_t x, int32_t y) { return RowOf<Traits>(&world, y)[x]; }
    const Pixel& At(int32_t x, int32_t y) const { return RowOf<Traits>(&world, y)[x]; }

    std::vector<unsigned char> storage;
    PF_EffectWorld world{};
};

// Alpha as a 0..1 float the way each depth reads it.
inline float AlphaUnit(const PF_Pixel8& p) { return float(p.alpha) / 255.0f; }
inline float AlphaUnit(const PF_Pixel16& p) { return float(p.alpha) * (1.0f / 32768.0f); }

// Random alphas, mostly zero so that parts and maxima stay interesting; the
// float ones include values outside 0..1 and NaN.
template <class Traits>
typename Traits::Channel RandomAlpha(std::mt19937& rng, int zero_percent)
{
    std::uniform_int_distribution<int> pct(0, 99);
    if (pct(rng) < zero_percent) return typename Traits::Channel(0);
    if constexpr (Traits::kDepth == kDepth8) {
        return uint8_t(std::uniform_int_distribution<int>(1, 255)(rng));
    } else if constexpr (Traits::kDepth == kDepth16) {
        static const uint16_t kEdges[] = {1, 63, 64, 65, 32767, 32768};
        if (pct(rng) < 20) return kEdges[pct(rng) % 6];
        return uint16_t(std::uniform_int_distribution<int>(1, 32768)(rng));
    } else {
        static const float kEdges[] = {0.0019f, 0.0019607844f, 1.0f, 1.5f, -0.25f, NAN, 2e-5f};
        if (pct(rng) < 20) return kEdges[pct(rng) % 7];
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    }
}

}  // namespace Ombrix::Test
