// The distance field: the rectangle grown around the source, sized and
// transformed (chamfer_transform.cpp).
#include "distance_field.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "chamfer_transform.h"

namespace Ombrix {
namespace {

// Grows `rect` by trunc(size + 1.5) on every side, clamped to the world.
// The growth is taken in 64-bit arithmetic and bounded, so a NaN size (no
// growth) or a huge one cannot overflow; and every side is kept within the
// world's range (left and top not beyond its far edge, right and bottom not
// before its origin), so even a rectangle that shrank to nothing can have its
// width taken as right - left in 32 bits.
PixelRect GrowRect(const PixelRect& rect, double size, int32_t worldWidth, int32_t worldHeight)
{
    constexpr double kGrowthLimit = 4294967296.0;   // beyond any world
    double g = std::trunc(size + 1.5);
    if (!(g == g)) g = 0.0;
    const int64_t grow = int64_t(std::clamp(g, -kGrowthLimit, kGrowthLimit));
    auto within = [](int64_t v, int32_t extent) {
        return int32_t(std::clamp<int64_t>(v, 0, extent));
    };
    return PixelRect{
        within(int64_t(rect.left) - grow, worldWidth),
        within(int64_t(rect.top) - grow, worldHeight),
        within(int64_t(rect.right) + grow, worldWidth),
        within(int64_t(rect.bottom) + grow, worldHeight),
    };
}

template <class Traits, class Mask>
void RunChamfer(const PF_EffectWorld* world, double size, double threshold, PixelRect& rect,
                FieldDistances& distances, FieldNearest* nearest,
                const FieldThreads* threads)
{
    const int32_t worldWidth = world ? std::max<int32_t>(world->width, 0) : 0;
    const int32_t worldHeight = world ? std::max<int32_t>(world->height, 0) : 0;
    rect = GrowRect(rect, size, worldWidth, worldHeight);
    const int32_t width = std::max(rect.right - rect.left, 0);
    const int32_t height = std::max(rect.bottom - rect.top, 0);
    const std::size_t count = std::size_t(width) * std::size_t(height);
    distances.resize(count);
    if (nearest) nearest->resize(count);
    if (count == 0) return;

    // A world record without pixels holds no inside pixel.
    if (!world->data) {
        std::fill(distances.begin(), distances.end(), kChamferUnreached);
        if (nearest) std::fill(nearest->begin(), nearest->end(), kNoNearestSource);
        return;
    }
    const PixelRect field{rect.left, rect.top, rect.left + width, rect.top + height};
    return RunChamferTransform<Traits, Mask>(world, threshold, field, distances.data(),
                                             nearest ? nearest->data() : nullptr, threads);
}

}  // namespace

template <class Traits, class Mask>
void ChamferDistance(const PF_EffectWorld* world, double size, double threshold, PixelRect& rect,
                     FieldDistances& distances)
{
    RunChamfer<Traits, Mask>(world, size, threshold, rect, distances, nullptr, nullptr);
}

template <class Traits, class Mask>
void ChamferDistance(const PF_EffectWorld* world, double size, double threshold, PixelRect& rect,
                     FieldDistances& distances, const FieldThreads& threads)
{
    RunChamfer<Traits, Mask>(world, size, threshold, rect, distances, nullptr, &threads);
}

template <class Traits, class Mask>
void ChamferDistanceNearest(const PF_EffectWorld* world, double size, double threshold,
                            PixelRect& rect, FieldDistances& distances,
                            FieldNearest& nearest)
{
    RunChamfer<Traits, Mask>(world, size, threshold, rect, distances, &nearest, nullptr);
}

template <class Traits, class Mask>
void ChamferDistanceNearest(const PF_EffectWorld* world, double size, double threshold,
                            PixelRect& rect, FieldDistances& distances,
                            FieldNearest& nearest, const FieldThreads& threads)
{
    RunChamfer<Traits, Mask>(world, size, threshold, rect, distances, &nearest, &threads);
}

#define OMBRIX_CHAMFER_MEMBERS(Traits, Mask)                                                   \
    template void ChamferDistance<Traits, Mask>(const PF_EffectWorld*, double, double,         \
                                                PixelRect&, FieldDistances&);              \
    template void ChamferDistanceNearest<Traits, Mask>(const PF_EffectWorld*, double, double,  \
                                                       PixelRect&, FieldDistances&,        \
                                                       FieldNearest&);        \
    template void ChamferDistance<Traits, Mask>(const PF_EffectWorld*, double, double,         \
                                                PixelRect&, FieldDistances&,               \
                                                const FieldThreads&);                          \
    template void ChamferDistanceNearest<Traits, Mask>(const PF_EffectWorld*, double, double,  \
                                                       PixelRect&, FieldDistances&,        \
                                                       FieldNearest&,                 \
                                                       const FieldThreads&);
OMBRIX_CHAMFER_MEMBERS(Depth8, ChamferMask5)
OMBRIX_CHAMFER_MEMBERS(Depth16, ChamferMask5)
OMBRIX_CHAMFER_MEMBERS(DepthFloat, ChamferMask5)
OMBRIX_CHAMFER_MEMBERS(Depth8, ChamferMask7)
OMBRIX_CHAMFER_MEMBERS(Depth16, ChamferMask7)
OMBRIX_CHAMFER_MEMBERS(DepthFloat, ChamferMask7)
#undef OMBRIX_CHAMFER_MEMBERS

}  // namespace Ombrix
