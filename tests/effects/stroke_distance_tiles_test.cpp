// The distance field shared over threads tile by tile gives the very
// distances and nearest sources of the plain raster walk, whatever the
// number of threads (none at all included), on fields large enough to be
// shared, whose sizes leave partial tiles at the edges; and it matches the
// brute-force reference transform.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "distance_field.h"
#include "stroke_distance_reference.h"
#include "stroke_test_world.h"

namespace Ombrix {
namespace {

using Testing::TestWorld;

// Soft-edged discs, a few single pixels and a hard box at random places.
template <class Traits>
void PaintShapes(TestWorld<Traits>& w, std::mt19937& rng)
{
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const int discs = 3 + int(rng() % 5);
    for (int i = 0; i < discs; ++i) {
        const float cx = u(rng) * w.Width(), cy = u(rng) * w.Height();
        const float r = 2.0f + u(rng) * 40.0f;
        for (int y = 0; y < w.Height(); ++y)
            for (int x = 0; x < w.Width(); ++x) {
                const float c = std::clamp(r + 0.5f - std::hypot(x - cx, y - cy), 0.0f, 1.0f);
                if (c > 0.0f && Traits::ToUnit(w.Alpha(x, y)) < c)
                    w.SetAlpha(x, y, typename Traits::Channel(c * Traits::kFullScale));
            }
    }
    for (int i = 0; i < 20; ++i)
        w.SetAlpha(int(rng() % w.Width()), int(rng() % w.Height()),
                   typename Traits::Channel(Traits::kFullScale * u(rng)));
}

// Runs the worker on `count` threads of its own at once.
FieldThreads OwnThreads(int count)
{
    return [count](const std::function<void()>& worker) {
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) threads.emplace_back(worker);
        for (std::thread& t : threads) t.join();
    };
}

template <class Traits, class Mask>
void ExpectSameField(const TestWorld<Traits>& world, double size, double threshold, bool nearest)
{
    const PixelRect all{0, 0, world.Width(), world.Height()};
    PixelRect plainRect = all;
    std::vector<float> plain;
    std::vector<uint32_t> plainNearest;
    if (nearest)
        ChamferDistanceNearest<Traits, Mask>(world.World(), size, threshold, plainRect, plain,
                                             plainNearest);
    else
        ChamferDistance<Traits, Mask>(world.World(), size, threshold, plainRect, plain);
    ASSERT_GE(plain.size(), std::size_t(1) << 16) << "too small to be shared";

    for (const int count : {0, 1, 2, 3, 8}) {
        PixelRect rect = all;
        std::vector<float> d;
        std::vector<uint32_t> n;
        const FieldThreads threads = OwnThreads(count);
        if (nearest)
            ChamferDistanceNearest<Traits, Mask>(world.World(), size, threshold, rect, d, n,
                                                 threads);
        else
            ChamferDistance<Traits, Mask>(world.World(), size, threshold, rect, d, threads);
        ASSERT_EQ(rect.left, plainRect.left);
        ASSERT_EQ(rect.right, plainRect.right);
        ASSERT_EQ(d.size(), plain.size());
        ASSERT_EQ(std::memcmp(d.data(), plain.data(), d.size() * sizeof(float)), 0)
            << count << " threads";
        if (nearest) ASSERT_EQ(n, plainNearest) << count << " threads";
    }
}

TEST(DistanceFieldTiles, EveryThreadCountGivesThePlainField)
{
    std::mt19937 rng(21);
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{700, 140}, Size{257, 290}, Size{1030, 70}}) {
        TestWorld<Depth8> w8(s.w, s.h);
        PaintShapes(w8, rng);
        ExpectSameField<Depth8, ChamferMask5>(w8, 3.0, 0.5, true);
        ExpectSameField<Depth8, ChamferMask7>(w8, 10.0, 0.0, false);
        TestWorld<Depth16> w16(s.w, s.h);
        PaintShapes(w16, rng);
        ExpectSameField<Depth16, ChamferMask7>(w16, 10.0, 0.3, true);
        TestWorld<DepthFloat> wf(s.w, s.h);
        PaintShapes(wf, rng);
        ExpectSameField<DepthFloat, ChamferMask5>(wf, 2.0, 1.0, false);
        ExpectSameField<DepthFloat, ChamferMask7>(wf, 10.0, 0.5, true);
    }
}

// The shared field against the brute-force transform walked pixel by pixel.
TEST(DistanceFieldTiles, SharedFieldMatchesTheReferenceTransform)
{
    std::mt19937 rng(8);
    TestWorld<Depth8> world(520, 180);
    PaintShapes(world, rng);
    for (const bool large : {false, true}) {
        const double size = large ? 10.0 : 3.0;
        const PixelRect all{0, 0, world.Width(), world.Height()};
        const Testing::ReferenceField want =
            Testing::ReferenceChamfer(world, large, size, 0.5, all);
        PixelRect rect = all;
        std::vector<float> d;
        std::vector<uint32_t> n;
        if (large)
            ChamferDistanceNearest<Depth8, ChamferMask7>(world.World(), size, 0.5, rect, d, n,
                                                         OwnThreads(3));
        else
            ChamferDistanceNearest<Depth8, ChamferMask5>(world.World(), size, 0.5, rect, d, n,
                                                         OwnThreads(3));
        ASSERT_EQ(d.size(), want.distances.size());
        for (std::size_t i = 0; i < d.size(); ++i) {
            ASSERT_EQ(d[i], want.distances[i]) << i;
            ASSERT_EQ(n[i], want.nearest[i]) << i;
        }
    }
}

}  // namespace
}  // namespace Ombrix
