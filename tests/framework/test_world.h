// Small host worlds owned by a test, at any depth, with padded rows.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/pixels/pixel.h"

namespace Ombrix::testing {

template <class Traits>
struct TestWorld {
    using Pixel = typename Traits::Pixel;

    TestWorld(int32_t width, int32_t height, int32_t pad_pixels = 3)
    {
        const int32_t stride = width + pad_pixels;
        storage.assign(size_t(stride) * size_t(height > 0 ? height : 1), Pixel{});
        world.data = reinterpret_cast<PF_PixelPtr>(storage.data());
        world.width = width;
        world.height = height;
        world.rowbytes = int32_t(stride * sizeof(Pixel));
    }
    Pixel& at(int32_t x, int32_t y) { return RowOf<Traits>(&world, y)[x]; }

    std::vector<Pixel> storage;
    PF_EffectWorld world{};
};

}  // namespace Ombrix::testing
