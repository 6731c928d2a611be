// The distance field shared over threads tile by tile gives the very
// distances and nearest sources of the plain raster walk, whatever the
// number of threads (none at all included), on fields large enough to be
// shared, whose sizes leave partial tiles at the edges; and it matches the
// brute-force reference transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <limits>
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
    return [count](int32_t, const std::function<void()>& worker) {
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) threads.emplace_back(worker);
        for (std::thread& t : threads) t.join();
    };
}

template <class Traits, class Mask>
void ExpectSameField(const TestWorld<Traits>& world, double size, double threshold, bool nearest,
                     std::initializer_list<int> counts = {0, 1, 2, 3, 8})
{
    const PixelRect all{0, 0, world.Width(), world.Height()};
    PixelRect plainRect = all;
    FieldDistances plain;
    FieldNearest plainNearest;
    if (nearest)
        ChamferDistanceNearest<Traits, Mask>(world.World(), size, threshold, plainRect, plain,
                                             plainNearest);
    else
        ChamferDistance<Traits, Mask>(world.World(), size, threshold, plainRect, plain);
    ASSERT_GE(plain.size(), std::size_t(1) << 16) << "too small to be shared";

    for (const int count : counts) {
        PixelRect rect = all;
        FieldDistances d;
        FieldNearest n;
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

// Far more threads than tiles can run at once, or than the machine has
// cores: those beyond the work return or sleep, and the field is the same.
TEST(DistanceFieldTiles, ThreadsBeyondTheWorkGiveThePlainField)
{
    std::mt19937 rng(34);
    TestWorld<Depth8> w8(700, 140);
    PaintShapes(w8, rng);
    ExpectSameField<Depth8, ChamferMask7>(w8, 10.0, 0.0, true, {64});
    TestWorld<DepthFloat> wf(1030, 70);
    PaintShapes(wf, rng);
    ExpectSameField<DepthFloat, ChamferMask5>(wf, 2.0, 1.0, false, {64});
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
        FieldDistances d;
        FieldNearest n;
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

// The field's storage is not cleared before the transform: whatever the
// buffers held must not show in the result. Buffers already the field's
// size (or larger) keep their old contents where nothing is written, so
// values that would win every comparison (negative, zero) or lose every one
// (NaN), left there on purpose, would change the distances or the nearest
// sources of any pixel read before it is written.
TEST(DistanceFieldTiles, EveryElementIsWrittenBeforeItIsRead)
{
    std::mt19937 rng(5);
    TestWorld<Depth8> w8(700, 160);
    PaintShapes(w8, rng);
    TestWorld<DepthFloat> wf(700, 160);
    PaintShapes(wf, rng);
    struct Poison {
        float distance;
        uint32_t nearest;
        std::size_t extra;   // the buffers held this many more elements
    };
    const Poison poisons[] = {{-1.0f, 0u, 0},
                              {0.0f, 0x5A5A5A5Au, 1000},
                              {std::numeric_limits<float>::quiet_NaN(), 0xFFFFFFFEu, 0}};
    const PixelRect box{30, 20, 660, 150};
    for (const Poison& p : poisons) {
        for (const int threads : {-1, 0, 3}) {   // -1: the plain walk
            auto check = [&](auto traits, const auto& world, bool large, double size,
                             bool nearest) {
                using Traits = decltype(traits);
                const Testing::ReferenceField want =
                    Testing::ReferenceChamfer(world, large, size, 0.5, box);
                const std::size_t count = want.distances.size();
                ASSERT_GE(count, std::size_t(1) << 16) << "too small to be shared";
                FieldDistances d(count + p.extra);
                FieldNearest n(count + p.extra);
                std::fill(d.begin(), d.end(), p.distance);
                std::fill(n.begin(), n.end(), p.nearest);
                PixelRect rect = box;
                auto run = [&](auto mask) {
                    using Mask = decltype(mask);
                    const FieldThreads own = OwnThreads(std::max(threads, 0));
                    if (nearest && threads < 0)
                        ChamferDistanceNearest<Traits, Mask>(world.World(), size, 0.5, rect, d, n);
                    else if (nearest)
                        ChamferDistanceNearest<Traits, Mask>(world.World(), size, 0.5, rect, d, n,
                                                             own);
                    else if (threads < 0)
                        ChamferDistance<Traits, Mask>(world.World(), size, 0.5, rect, d);
                    else
                        ChamferDistance<Traits, Mask>(world.World(), size, 0.5, rect, d, own);
                };
                if (large) run(ChamferMask7{});
                else run(ChamferMask5{});
                ASSERT_EQ(rect.left, want.rect.left);
                ASSERT_EQ(rect.bottom, want.rect.bottom);
                ASSERT_EQ(d.size(), count);
                ASSERT_EQ(std::memcmp(d.data(), want.distances.data(), count * sizeof(float)), 0)
                    << threads << " threads, poison " << p.distance;
                if (nearest) {
                    ASSERT_EQ(n.size(), count);
                    for (std::size_t i = 0; i < count; ++i)
                        ASSERT_EQ(n[i], want.nearest[i]) << i << ", " << threads << " threads";
                }
            };
            check(Depth8{}, w8, false, 3.0, true);
            check(Depth8{}, w8, true, 10.0, true);
            check(DepthFloat{}, wf, true, 10.0, false);
        }
    }
}

// Renders on several threads at once, each sharing its field over threads of
// its own, draw their fields from the module's scratch memory: each gets the
// plain field, frame after frame, and once the first frames are done no
// more memory comes from the system than the renders hold at once.
TEST(DistanceFieldTiles, ConcurrentRendersShareTheScratchMemory)
{
    std::mt19937 rng(5);
    TestWorld<Depth8> world(480, 300);   // fields of more than the scratch threshold
    PaintShapes(world, rng);
    const PixelRect all{0, 0, world.Width(), world.Height()};
    PixelRect plainRect = all;
    FieldDistances plain;
    FieldNearest plainNearest;
    ChamferDistanceNearest<Depth8, ChamferMask7>(world.World(), 10.0, 0.5, plainRect, plain,
                                                 plainNearest);
    ASSERT_GE(plain.size() * sizeof(float), kScratchMinBytes);
    ReleaseModuleScratch();

    constexpr int kRenders = 4, kFrames = 6;
    const uint64_t before = ModuleScratch().stats().system_blocks;
    std::atomic<int> wrong{0};
    std::vector<std::thread> renders;
    for (int r = 0; r < kRenders; ++r) {
        renders.emplace_back([&, r] {
            for (int frame = 0; frame < kFrames; ++frame) {
                PixelRect rect = all;
                FieldDistances d;
                FieldNearest n;
                ChamferDistanceNearest<Depth8, ChamferMask7>(world.World(), 10.0, 0.5, rect, d,
                                                             n, OwnThreads(1 + r % 3));
                if (d.size() != plain.size() ||
                    std::memcmp(d.data(), plain.data(), d.size() * sizeof(float)) != 0 ||
                    n != plainNearest)
                    ++wrong;
            }
        });
    }
    for (std::thread& t : renders) t.join();
    EXPECT_EQ(wrong, 0);
    const ScratchPool::Stats after = ModuleScratch().stats();
    EXPECT_EQ(after.lent_blocks, 2u);   // the plain field's two buffers
    EXPECT_LE(after.system_blocks - before, uint64_t(2 * kRenders));
}

// A world record without pixels gives the far value everywhere, whatever the
// buffers held.
TEST(DistanceFieldTiles, WorldWithoutPixelsOverwritesOldContents)
{
    TestWorld<Depth8> w(40, 30);
    PF_EffectWorld bare = *w.World();
    bare.data = nullptr;
    PixelRect rect{10, 10, 20, 20};
    FieldDistances d(40 * 30, -1.0f);
    FieldNearest n(40 * 30, 7u);
    ChamferDistanceNearest<Depth8, ChamferMask5>(&bare, 3.0, 0.5, rect, d, n);
    ASSERT_EQ(d.size(), std::size_t(18 * 18));
    for (float v : d) EXPECT_EQ(v, kChamferUnreached);
    for (uint32_t v : n) EXPECT_EQ(v, kNoNearestSource);
}

}  // namespace
}  // namespace Ombrix
