// The stroke's chamfer distance field, against hand-computed values, the
// closed-form chamfer metric, Euclidean distances and a plain reference
// transform.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "distance_field.h"
#include "framework/pixels/worlds.h"
#include "stroke_render.h"
#include "stroke_distance_reference.h"
#include "stroke_test_world.h"

namespace Ombrix {
namespace {

using Testing::kOpaque;
using Testing::ReferenceChamfer;
using Testing::ReferenceField;
using Testing::TestWorld;

constexpr float kFar = 1e10f;
constexpr uint32_t kNone = 0xFFFFFFFFu;

struct Field {
    PixelRect rect{};
    FieldDistances distances;
    FieldNearest nearest;

    int Width() const { return rect.right - rect.left; }
    float At(int x, int y) const { return distances[std::size_t(y - rect.top) * Width() + (x - rect.left)]; }
    uint32_t NearestAt(int x, int y) const
    {
        return nearest[std::size_t(y - rect.top) * Width() + (x - rect.left)];
    }
    uint32_t IndexOf(int x, int y) const { return uint32_t((y - rect.top) * Width() + (x - rect.left)); }
};

// Rectangles compared and printed as their four coordinates.
std::array<int32_t, 4> Corners(const PixelRect& r) { return {r.left, r.top, r.right, r.bottom}; }

std::string Show(const PixelRect& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

// Runs one member; `nearest` picks the form with nearest sources.
template <class Traits, class Mask>
Field Transform(const PF_EffectWorld* world, double size, double threshold, PixelRect rect,
          bool nearest)
{
    Field f;
    f.rect = rect;
    if (nearest) {
        ChamferDistanceNearest<Traits, Mask>(world, size, threshold, f.rect, f.distances,
                                             f.nearest);
    } else {
        ChamferDistance<Traits, Mask>(world, size, threshold, f.rect, f.distances);
    }
    return f;
}

// Runs the member the stroke would pick for `size`.
template <class Traits>
Field RunForSize(const PF_EffectWorld* world, double size, double threshold, PixelRect rect,
                 bool nearest)
{
    return UsesLargeChamferMask(size) ? Transform<Traits, ChamferMask7>(world, size, threshold, rect, nearest)
                                      : Transform<Traits, ChamferMask5>(world, size, threshold, rect, nearest);
}

// Bounding box of the visible pixels, computed here independently.
template <class Traits>
PixelRect VisibleBox(const TestWorld<Traits>& w)
{
    PixelRect r{w.Width(), w.Height(), 0, 0};
    for (int y = 0; y < w.Height(); ++y)
        for (int x = 0; x < w.Width(); ++x)
            if (w.Alpha(x, y) > 0) {
                r.left = std::min(r.left, x), r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
            }
    return r;
}

// ---------------------------------------------------------------------------
// A single opaque pixel: every distance known by hand.

struct SinglePixelCase {
    double size;
    int grow;
    bool large;
};

TEST(StrokeDistanceField, SingleOpaquePixelGivesTheMaskWeights)
{
    // Absolute offset -> distance, for both masks, as the mask's steps add up.
    struct Expect { int dx, dy; float small, large; };
    const Expect expected[] = {
        {0, 0, 0.0f, 0.0f},       {1, 0, 1.0f, 1.0f},       {1, 1, 1.41f, 1.407f},
        {2, 0, 2.0f, 2.0f},       {2, 1, 2.1969f, 2.22f},   {2, 2, 2.82f, 2.814f},
        {3, 1, 3.1969f, 3.13487f}, {3, 0, 3.0f, 3.0f},
    };
    for (const SinglePixelCase c : {SinglePixelCase{3.0, 4, false}, SinglePixelCase{6.0, 7, true}}) {
        SCOPED_TRACE(c.size);
        TestWorld<Depth8> w(41, 37);
        const int px = 20, py = 18;
        w.SetAlpha(px, py, 255);
        for (bool nearest : {false, true}) {
            const Field f = RunForSize<Depth8>(w.World(), c.size, 0.0, PixelRect{px, py, px + 1, py + 1}, nearest);
            EXPECT_EQ(Corners(f.rect), Corners(PixelRect{px - c.grow, py - c.grow, px + 1 + c.grow, py + 1 + c.grow}));
            for (const Expect& e : expected) {
                for (int sx : {-1, 1})
                    for (int sy : {-1, 1})
                        for (bool swap : {false, true}) {
                            const int x = px + sx * (swap ? e.dy : e.dx);
                            const int y = py + sy * (swap ? e.dx : e.dy);
                            EXPECT_FLOAT_EQ(f.At(x, y), c.large ? e.large : e.small)
                                << "offset " << x - px << "," << y - py;
                        }
            }
            if (nearest) {
                for (uint32_t n : f.nearest) EXPECT_EQ(n, f.IndexOf(px, py));
            }
        }
    }
}

TEST(StrokeDistanceField, RectangleIsClampedToTheWorld)
{
    TestWorld<Depth8> w(10, 8);
    w.SetAlpha(0, 7, 255);
    const Field f = Transform<Depth8, ChamferMask5>(w.World(), 3.0, 0.0, PixelRect{0, 7, 1, 8}, false);
    EXPECT_EQ(Corners(f.rect), Corners(PixelRect{0, 3, 5, 8}));
    EXPECT_EQ(f.distances.size(), 25u);
    EXPECT_EQ(f.At(0, 7), 0.0f);
    EXPECT_FLOAT_EQ(f.At(4, 3), 4 * 1.41f);
}

// ---------------------------------------------------------------------------
// Starting distances of inside pixels and the inside threshold.

TEST(StrokeDistanceField, EdgePixelsStartAtTheirOpacityDeficit)
{
    struct Case {
        const char* name;
        uint8_t centre;
        std::vector<std::pair<int, int>> opaque;       // neighbours at 255
        std::vector<std::pair<int, int>> translucent;  // neighbours at 200
        float seed;
    };
    const std::vector<Case> cases = {
        {"beside opaque and transparent", 128, {{-1, 0}}, {}, 1.0f - (128.0f / 255.0f) / 1.0f},
        {"most opaque neighbour 200", 128, {}, {{1, 1}}, 1.0f - (128.0f / 255.0f) / (200.0f / 255.0f)},
        {"more opaque than neighbours", 255, {}, {{0, 1}}, 0.0f},
        {"no transparent neighbour", 128, {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}, {}, 0.0f},
        {"all neighbours transparent", 128, {}, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld<Depth8> w(7, 7);
        w.SetAlpha(3, 3, c.centre);
        for (auto [dx, dy] : c.opaque) w.SetAlpha(3 + dx, 3 + dy, 255);
        for (auto [dx, dy] : c.translucent) w.SetAlpha(3 + dx, 3 + dy, 200);
        const Field f = Transform<Depth8, ChamferMask5>(w.World(), 1.0, 0.0, PixelRect{0, 0, 7, 7}, false);
        EXPECT_FLOAT_EQ(f.At(3, 3), c.seed);
    }

    // Neighbours beyond the world's edge are skipped, but those outside the
    // rectangle still count: the rectangle below excludes the transparent
    // column 0 yet the pixel at column 1 borders it.
    TestWorld<Depth8> w(4, 3);
    for (int y = 0; y < 3; ++y) w.SetAlpha(1, y, 128), w.SetAlpha(2, y, 255), w.SetAlpha(3, y, 255);
    const Field f = Transform<Depth8, ChamferMask5>(w.World(), -2.0, 0.0, PixelRect{1, 0, 4, 3}, false);
    ASSERT_EQ(Corners(f.rect), Corners(PixelRect{1, 0, 4, 3}));
    EXPECT_FLOAT_EQ(f.At(1, 1), 1.0f - 128.0f / 255.0f);
    EXPECT_EQ(f.At(3, 0), 0.0f);   // at the world's corner, with no transparent neighbour
}

TEST(StrokeDistanceField, InsideThresholdPerDepth)
{
    // One pixel in a 1 x 1 world: inside gives 0, outside leaves it unreached.
    auto inside = [](auto traits, auto alpha, double threshold) {
        using Traits = decltype(traits);
        TestWorld<Traits> w(1, 1);
        w.SetAlpha(0, 0, typename Traits::Channel(alpha));
        const Field f = Transform<Traits, ChamferMask5>(w.World(), 1.0, threshold, PixelRect{0, 0, 1, 1}, true);
        EXPECT_EQ(f.nearest[0], f.distances[0] == 0.0f ? 0u : kNone);
        return f.distances[0] == 0.0f;
    };
    EXPECT_TRUE(inside(Depth8{}, 255, 1.0));
    EXPECT_FALSE(inside(Depth8{}, 254, 1.0));
    EXPECT_TRUE(inside(Depth8{}, 1, 0.0));
    EXPECT_TRUE(inside(Depth8{}, 127, 0.5));
    EXPECT_FALSE(inside(Depth8{}, 126, 0.5));
    EXPECT_TRUE(inside(Depth8{}, 255, 7.0));       // clamped to 1
    EXPECT_TRUE(inside(Depth8{}, 1, -3.0));        // clamped to 0
    EXPECT_TRUE(inside(Depth16{}, 32768, 1.0));
    EXPECT_FALSE(inside(Depth16{}, 32767, 1.0));
    EXPECT_FALSE(inside(Depth16{}, 63, 0.0));
    EXPECT_TRUE(inside(Depth16{}, 64, 0.0));
    EXPECT_TRUE(inside(DepthFloat{}, 1.0f, 1.0));
    EXPECT_TRUE(inside(DepthFloat{}, 3.0f, 1.0));
    EXPECT_FALSE(inside(DepthFloat{}, 0.99999f, 1.0));
    EXPECT_TRUE(inside(DepthFloat{}, 0.0019607844f, 0.0));
    EXPECT_FALSE(inside(DepthFloat{}, 0.0019607f, 0.0));
    EXPECT_FALSE(inside(DepthFloat{}, std::numeric_limits<float>::quiet_NaN(), 0.0));
}

// ---------------------------------------------------------------------------
// The plain reference transform, bit for bit, on random worlds.

template <class Traits>
typename Traits::Channel RandomAlpha(std::mt19937& rng, int style)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float u = unit(rng);
    float a;
    switch (style) {
    case 0: a = u < 0.6f ? 0.0f : (u < 0.8f ? 1.0f : unit(rng)); break;   // soft speckle
    case 1: a = u < 0.85f ? 0.0f : 1.0f; break;                           // hard speckle
    default: a = u < 0.3f ? 0.0f : (u < 0.5f ? 1.0f : unit(rng)); break;  // dense soft
    }
    if constexpr (std::is_same_v<typename Traits::Channel, float>) {
        const float special = unit(rng);
        if (special < 0.01f) return std::numeric_limits<float>::quiet_NaN();
        if (special < 0.02f) return -0.5f;
        if (special < 0.03f) return 1.75f;
        if (special < 0.035f) return std::numeric_limits<float>::infinity();
        return a;
    } else {
        return typename Traits::Channel(std::lround(a * Traits::kFullScale));
    }
}

template <class Traits>
float UnitAlpha(const TestWorld<Traits>& w, int x, int y)
{
    return Testing::ReferenceUnit<Traits>(w.Alpha(x, y));
}

template <class Traits>
void FillBlobs(TestWorld<Traits>& w, std::mt19937& rng, int count)
{
    std::uniform_real_distribution<float> pos(0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        const float cx = pos(rng) * w.Width(), cy = pos(rng) * w.Height();
        const float r = 0.5f + pos(rng) * 5.0f;
        for (int y = 0; y < w.Height(); ++y)
            for (int x = 0; x < w.Width(); ++x) {
                const float cover = std::clamp(r + 0.5f - std::hypot(x - cx, y - cy), 0.0f, 1.0f);
                const float old = UnitAlpha(w, x, y);
                if (cover > old)
                    w.SetAlpha(x, y, typename Traits::Channel(cover * Traits::kFullScale));
            }
    }
}

template <class Traits>
void ExpectSameBits(const Field& got, const ReferenceField& want, bool nearest)
{
    ASSERT_EQ(Corners(got.rect), Corners(want.rect));
    ASSERT_EQ(got.distances.size(), want.distances.size());
    for (std::size_t i = 0; i < want.distances.size(); ++i) {
        ASSERT_EQ(std::bit_cast<uint32_t>(got.distances[i]), std::bit_cast<uint32_t>(want.distances[i]))
            << "pixel " << i % got.Width() << "," << i / got.Width() << ": " << got.distances[i]
            << " vs " << want.distances[i];
        if (nearest) {
            ASSERT_EQ(got.nearest[i], want.nearest[i])
                << "pixel " << i % got.Width() << "," << i / got.Width();
        }
    }
}

template <class Traits>
void CompareWithReferenceOnRandomWorlds(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dim(1, 30);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 40; ++round) {
        // Mostly small worlds; now and then one wide enough to span several
        // of the transform's row chunks.
        const bool wide = round % 10 == 9;
        TestWorld<Traits> w(wide ? 1100 + dim(rng) : dim(rng), wide ? 1 + dim(rng) / 6 : dim(rng));
        const int style = round % 4;
        if (style == 3) {
            FillBlobs(w, rng, 1 + round % 5);
        } else {
            for (int y = 0; y < w.Height(); ++y)
                for (int x = 0; x < w.Width(); ++x) w.SetAlpha(x, y, RandomAlpha<Traits>(rng, style));
        }
        PixelRect rect = VisibleBox(w);
        if (round % 3 == 1) {   // any rectangle, also reaching over the world's edges
            std::uniform_int_distribution<int> coord(-4, std::max(w.Width(), w.Height()) + 4);
            rect = PixelRect{coord(rng), coord(rng), coord(rng), coord(rng)};
        }
        const double size = round % 5 == 0 ? -2.5 + unit(rng) * 4 : unit(rng) * 9.0;
        const double threshold = round % 7 == 0 ? (round % 2 ? 0.0 : 1.0) : unit(rng);
        const bool large = UsesLargeChamferMask(size);
        SCOPED_TRACE("round " + std::to_string(round) + " size " + std::to_string(size) +
                     " threshold " + std::to_string(threshold) + " rect " + Show(rect));
        const ReferenceField want = ReferenceChamfer(w, large, size, threshold, rect);
        for (bool nearest : {false, true}) {
            const Field got = RunForSize<Traits>(w.World(), size, threshold, rect, nearest);
            ExpectSameBits<Traits>(got, want, nearest);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(StrokeDistanceField, MatchesPlainTransformBitForBit8)
{
    CompareWithReferenceOnRandomWorlds<Depth8>(1);
}
TEST(StrokeDistanceField, MatchesPlainTransformBitForBit16)
{
    CompareWithReferenceOnRandomWorlds<Depth16>(2);
}
TEST(StrokeDistanceField, MatchesPlainTransformBitForBitFloat)
{
    CompareWithReferenceOnRandomWorlds<DepthFloat>(3);
}

// ---------------------------------------------------------------------------
// Hard-edged shapes: closed-form chamfer metric and Euclidean bounds.

// Length of the cheapest path of mask steps over (dx, dy).
double MaskMetric(bool large, int dx, int dy)
{
    double x = std::abs(dx), y = std::abs(dy);
    if (x < y) std::swap(x, y);
    if (!large) {
        const double b = 1.41, c = 2.1969;
        return x >= 2 * y ? c * y + (x - 2 * y) : c * (x - y) + b * (2 * y - x);
    }
    const double b = 1.407, c = 2.22, e = 3.13487;
    if (x >= 3 * y) return e * y + (x - 3 * y);
    if (x >= 2 * y) return e * (x - 2 * y) + c * (3 * y - x);
    return c * (x - y) + b * (2 * y - x);
}

template <class Traits>
void CheckHardShapes(bool large, uint32_t seed)
{
    // Worst ratios of the mask metric to Euclidean length, over all
    // directions: at the knight's (or (3, 1)) move below, at the gradient of
    // the metric's linear segments above.
    const double lo = large ? 3.13487 / std::sqrt(10.0) : 2.1969 / std::sqrt(5.0);
    const double hi = large ? std::hypot(1.0, 3.13487 - 3.0) : std::hypot(1.0, 2.1969 - 2.0);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dim(4, 28);
    for (int round = 0; round < 12; ++round) {
        TestWorld<Traits> w(dim(rng), dim(rng));
        std::uniform_int_distribution<int> px(0, w.Width() - 1), py(0, w.Height() - 1);
        for (int i = 0; i < 1 + round % 4; ++i) {   // a few points and boxes
            const int x0 = px(rng), y0 = py(rng);
            const int x1 = std::min(x0 + (i % 2) * px(rng) / 3, w.Width() - 1);
            const int y1 = std::min(y0 + (i % 2) * py(rng) / 3, w.Height() - 1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) w.SetAlpha(x, y, kOpaque<Traits>);
        }
        const double size = large ? 5.0 + round : round % 5;
        Field field = large ? Transform<Traits, ChamferMask7>(w.World(), size, 0.5, VisibleBox(w), true)
                            : Transform<Traits, ChamferMask5>(w.World(), size, 0.5, VisibleBox(w), true);
        std::vector<std::pair<int, int>> sources;
        for (int y = field.rect.top; y < field.rect.bottom; ++y)
            for (int x = field.rect.left; x < field.rect.right; ++x)
                if (w.Alpha(x, y) == kOpaque<Traits>) sources.push_back({x, y});
        for (int y = field.rect.top; y < field.rect.bottom; ++y) {
            for (int x = field.rect.left; x < field.rect.right; ++x) {
                double metric = 1e300, euclid = 1e300;
                for (auto [sx, sy] : sources) {
                    metric = std::min(metric, MaskMetric(large, x - sx, y - sy));
                    euclid = std::min(euclid, std::hypot(double(x - sx), double(y - sy)));
                }
                const double d = field.At(x, y);
                ASSERT_NEAR(d, metric, 1e-4) << "pixel " << x << "," << y;
                ASSERT_GE(d, lo * euclid - 1e-4);
                ASSERT_LE(d, hi * euclid + 1e-4);
                // The nearest source is an inside pixel at the pixel's distance.
                const uint32_t n = field.NearestAt(x, y);
                ASSERT_LT(n, field.distances.size());
                const int nx = field.rect.left + int(n % field.Width());
                const int ny = field.rect.top + int(n / field.Width());
                ASSERT_EQ(w.Alpha(nx, ny), kOpaque<Traits>);
                ASSERT_NEAR(d, MaskMetric(large, x - nx, y - ny), 1e-4) << "pixel " << x << "," << y;
            }
        }
    }
}

TEST(StrokeDistanceField, HardEdgedShapesFollowTheMaskMetric)
{
    CheckHardShapes<Depth8>(false, 11);
    CheckHardShapes<Depth8>(true, 12);
    CheckHardShapes<DepthFloat>(false, 13);
    CheckHardShapes<Depth16>(true, 14);
}

TEST(StrokeDistanceField, DiscOfKnownRadius)
{
    // Hard-edged disc: pixels whose centres lie within radius 9 of (20, 20).
    // Outside it the true distance to the disc's nearest pixel centre lies
    // between r - 9 and r - 9 + 1, and the chamfer distance within the mask's
    // ratio bounds of that.
    const double radius = 9.0;
    TestWorld<Depth16> w(41, 41);
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            if (std::hypot(x - 20.0, y - 20.0) <= radius) w.SetAlpha(x, y, 32768);
    for (bool large : {false, true}) {
        const double size = large ? 8.0 : 4.0;
        const Field f = RunForSize<Depth16>(w.World(), size, 1.0, VisibleBox(w), true);
        for (int y = f.rect.top; y < f.rect.bottom; ++y)
            for (int x = f.rect.left; x < f.rect.right; ++x) {
                const double r = std::hypot(x - 20.0, y - 20.0);
                if (r <= radius) {
                    EXPECT_EQ(f.At(x, y), 0.0f);
                    EXPECT_EQ(f.NearestAt(x, y), f.IndexOf(x, y));
                } else {
                    EXPECT_GE(f.At(x, y), 0.98 * (r - radius) - 1e-4) << x << "," << y;
                    EXPECT_LE(f.At(x, y), 1.02 * (r - radius + 1.0)) << x << "," << y;
                }
            }
        // Straight out from the disc's rightmost pixel, whole steps.
        for (int k = 1; 20 + 9 + k < f.rect.right; ++k) EXPECT_EQ(f.At(29 + k, 20), float(k));
    }
}

TEST(StrokeDistanceField, HardEdgesGiveTheSameFieldAtEveryDepth)
{
    TestWorld<Depth8> w8(23, 19);
    TestWorld<Depth16> w16(23, 19);
    TestWorld<DepthFloat> wf(23, 19);
    auto set = [&](int x, int y) {
        w8.SetAlpha(x, y, 255), w16.SetAlpha(x, y, 32768), wf.SetAlpha(x, y, 1.0f);
    };
    for (int y = 6; y < 11; ++y)
        for (int x = 5; x < 9; ++x) set(x, y);
    set(15, 4), set(16, 12), set(17, 12), set(14, 13);
    for (double size : {2.0, 7.0}) {
        for (double threshold : {0.0, 0.5, 1.0}) {
            const Field a = RunForSize<Depth8>(w8.World(), size, threshold, VisibleBox(w8), true);
            const Field b = RunForSize<Depth16>(w16.World(), size, threshold, VisibleBox(w16), true);
            const Field c = RunForSize<DepthFloat>(wf.World(), size, threshold, VisibleBox(wf), true);
            EXPECT_EQ(Corners(a.rect), Corners(b.rect));
            EXPECT_EQ(Corners(a.rect), Corners(c.rect));
            EXPECT_EQ(a.distances, b.distances);
            EXPECT_EQ(a.distances, c.distances);
            EXPECT_EQ(a.nearest, b.nearest);
            EXPECT_EQ(a.nearest, c.nearest);
        }
    }
}

TEST(StrokeDistanceField, EquidistantSourcesResolveInMaskOrder)
{
    // Two opaque pixels two columns apart: the pixel between them is 1.0 from
    // both. Going down the left one arrives first through (-1, 0), which
    // the top-down pass tries; the bottom-up pass never revisits a value of
    // 1.0. Above and below the middle, the left source is found first too
    // since its offset comes first in its row.
    TestWorld<Depth8> w(9, 9);
    w.SetAlpha(3, 4, 255);
    w.SetAlpha(5, 4, 255);
    const Field f = Transform<Depth8, ChamferMask5>(w.World(), 3.0, 0.0, PixelRect{3, 4, 6, 5}, true);
    EXPECT_EQ(f.NearestAt(4, 4), f.IndexOf(3, 4));
    EXPECT_EQ(f.NearestAt(4, 5), f.IndexOf(3, 4));   // top-down: (-1, -1) before (+1, -1)
    EXPECT_EQ(f.NearestAt(4, 3), f.IndexOf(3, 4));   // bottom-up: (-1, +1) before (+1, +1)
    EXPECT_FLOAT_EQ(f.At(4, 5), 1.41f);
    EXPECT_FLOAT_EQ(f.At(4, 3), 1.41f);

    // A tie between steps of different weights: an edge pixel A starting at
    // 1 - 0.213099927 = 0.7869 one diagonal step away (0.7869 + 1.41 rounds
    // to 2.1969 in single precision) and an opaque pixel B one knight's move
    // away. In its row, (+1, -1) comes before (+2, -1), so A wins.
    TestWorld<DepthFloat> t(8, 6);
    t.SetAlpha(3, 1, 0.213099927f);
    t.SetAlpha(4, 1, 1.0f);
    const Field g = Transform<DepthFloat, ChamferMask5>(t.World(), 3.0, 0.1, PixelRect{3, 1, 5, 2}, true);
    ASSERT_EQ(g.At(3, 1) + 1.41f, 2.1969f);
    EXPECT_EQ(g.At(2, 2), 2.1969f);
    EXPECT_EQ(g.NearestAt(2, 2), g.IndexOf(3, 1));
}

// ---------------------------------------------------------------------------
// Nothing to reach, and bad input.

TEST(StrokeDistanceField, UnreachedPixelsKeepTheFarValue)
{
    // A transparent world's bounding box (right and bottom 1, left and top
    // the world's size) grows to an empty rectangle when the world is at
    // least 2g + 1 wide...
    TestWorld<Depth8> big(12, 12);
    Field f = Transform<Depth8, ChamferMask5>(big.World(), 3.0, 0.0, PixelRect{12, 12, 1, 1}, true);
    EXPECT_EQ(Corners(f.rect), Corners(PixelRect{8, 8, 5, 5}));
    EXPECT_TRUE(f.distances.empty());
    EXPECT_TRUE(f.nearest.empty());
    // ...and to a rectangle that no inside pixel reaches when it is smaller.
    TestWorld<DepthFloat> small(6, 5);
    small.SetAlpha(2, 2, 0.001f);   // visible, yet below every inside level
    f = Transform<DepthFloat, ChamferMask7>(small.World(), 5.0, 0.0, PixelRect{6, 5, 1, 1}, true);
    EXPECT_EQ(Corners(f.rect), Corners(PixelRect{0, 0, 6, 5}));
    for (float d : f.distances) EXPECT_EQ(d, kFar);
    for (uint32_t n : f.nearest) EXPECT_EQ(n, kNone);
}

TEST(StrokeDistanceField, NanAlphaIsOutsideAndIgnoredAsNeighbour)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TestWorld<DepthFloat> w(5, 3);
    w.SetAlpha(1, 1, 0.5f);
    w.SetAlpha(2, 1, nan);
    w.SetAlpha(3, 1, 1.0f);
    const Field f = Transform<DepthFloat, ChamferMask5>(w.World(), 0.0, 0.0, PixelRect{0, 0, 5, 3}, true);
    for (float d : f.distances) EXPECT_FALSE(std::isnan(d));
    EXPECT_FLOAT_EQ(f.At(2, 1), 1.0f);   // outside, one step from either side
    EXPECT_FLOAT_EQ(f.At(1, 1), 0.0f);   // borders transparency but its only non-zero neighbour is NaN
    EXPECT_FLOAT_EQ(f.At(3, 1), 0.0f);
}

TEST(StrokeDistanceField, InfiniteFloatAlphaGivesDefinedSeeds)
{
    const float inf = std::numeric_limits<float>::infinity();
    TestWorld<DepthFloat> w(4, 1);
    w.SetAlpha(1, 0, inf);
    w.SetAlpha(2, 0, inf);   // inf / inf: taken as starting at 0
    const Field f = Transform<DepthFloat, ChamferMask5>(w.World(), 0.0, 0.0, PixelRect{0, 0, 4, 1}, false);
    EXPECT_EQ(f.distances, (FieldDistances{1.0f, 0.0f, 0.0f, 1.0f}));
}

TEST(StrokeDistanceField, ExtremeSizesAndRectanglesStayInsideTheWorld)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double size;
        PixelRect in, out;
    };
    const Case cases[] = {
        {nan, {3, 2, 5, 4}, {3, 2, 5, 4}},                       // NaN: no growth
        {inf, {3, 2, 5, 4}, {0, 0, 9, 7}},                       // the whole world
        {1e300, {3, 2, 5, 4}, {0, 0, 9, 7}},
        {3.4e38, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 9, 7}},
        // Shrunk to nothing: every side stays within the world's range.
        {-inf, {3, 2, 5, 4}, {9, 7, 0, 0}},
        {-1e300, {INT32_MAX, 0, INT32_MIN, 7}, {9, 7, 0, 0}},
        {1e9, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {9, 7, 9, 7}},
        {2.0, {-50, -50, 100, 100}, {0, 0, 9, 7}},
        {2.0, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}, {0, 0, 0, 0}},
        {-3.0, {3, 2, 6, 6}, {4, 3, 5, 5}},                      // shrinks by 1
    };
    TestWorld<Depth8> w(9, 7);
    w.SetAlpha(4, 3, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + Show(c.in));
        for (bool nearest : {false, true}) {
            const Field f = RunForSize<Depth8>(w.World(), c.size, 0.0, c.in, nearest);
            EXPECT_EQ(Corners(f.rect), Corners(c.out));
            const std::size_t count = std::size_t(std::max(c.out.right - c.out.left, 0)) *
                                      std::size_t(std::max(c.out.bottom - c.out.top, 0));
            EXPECT_EQ(f.distances.size(), count);
            if (nearest) {
                EXPECT_EQ(f.nearest.size(), count);
            }
        }
    }
}

TEST(StrokeDistanceField, EmptyWorldsAndWorldsWithoutPixels)
{
    TestWorld<Depth16> empty(0, 0);
    Field f = Transform<Depth16, ChamferMask5>(empty.World(), 4.0, 0.5, PixelRect{0, 0, 0, 0}, true);
    EXPECT_TRUE(f.distances.empty());
    EXPECT_EQ(Corners(f.rect), Corners(PixelRect{0, 0, 0, 0}));

    TestWorld<Depth8> noColumns(0, 5);
    f = Transform<Depth8, ChamferMask7>(noColumns.World(), 6.0, 0.5, PixelRect{0, 5, 1, 1}, true);
    EXPECT_TRUE(f.distances.empty());

    // A world record whose pixels could not be made: nothing is inside.
    TestWorld<Depth8> blank(4, 4);
    blank.World()->data = nullptr;
    f = Transform<Depth8, ChamferMask5>(blank.World(), 1.0, 0.5, PixelRect{1, 1, 2, 2}, true);
    EXPECT_EQ(f.distances, FieldDistances(16, kFar));
    EXPECT_EQ(f.nearest, FieldNearest(16, kNone));
}

TEST(StrokeDistanceField, NanThresholdCountsAsZero)
{
    TestWorld<Depth8> w(3, 3);
    w.SetAlpha(1, 1, 1);
    const Field f = Transform<Depth8, ChamferMask5>(w.World(), 1.0,
                                              std::numeric_limits<double>::quiet_NaN(),
                                              PixelRect{1, 1, 2, 2}, false);
    EXPECT_EQ(f.At(1, 1), 0.0f);
}

TEST(StrokeDistanceField, VectorsAreResizedWhateverTheyHeld)
{
    TestWorld<Depth8> w(5, 5);
    w.SetAlpha(2, 2, 255);
    PixelRect rect{2, 2, 3, 3};
    FieldDistances distances(1000, -7.0f);
    FieldNearest nearest(3, 99u);
    ChamferDistanceNearest<Depth8, ChamferMask5>(w.World(), 0.0, 0.0, rect, distances, nearest);
    ASSERT_EQ(distances.size(), 9u);
    ASSERT_EQ(nearest.size(), 9u);
    EXPECT_EQ(distances[4], 0.0f);
    EXPECT_EQ(distances[0], 1.41f);
    for (uint32_t n : nearest) EXPECT_EQ(n, 4u);
}

// ---------------------------------------------------------------------------
// As the stroke's preparation computes it from a world: the bounding box
// grown, the mask by size, the member by depth.

TEST(StrokeDistanceField, ComputedFromTheWorldPicksMaskAndDepth)
{
    TestWorld<Depth8> w8(20, 16);
    TestWorld<Depth16> w16(20, 16);
    TestWorld<DepthFloat> wf(20, 16);
    w8.SetAlpha(9, 7, 255), w16.SetAlpha(9, 7, 32768), wf.SetAlpha(9, 7, 1.0f);
    const PF_EffectWorld* worlds[] = {w8.World(), w16.World(), wf.World()};
    struct Case { double size; PixelRect rect; float diagonal; };
    const Case cases[] = {
        {4.99, {3, 1, 16, 14}, 1.41f},    // grown by 6, 5 x 5 mask
        {5.0, {3, 1, 16, 14}, 1.407f},    // grown by 6, 7 x 7 mask
    };
    for (uint32_t depth = 0; depth < 3; ++depth) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(depth) + " " + std::to_string(c.size));
            const PixelRect bounds = AlphaBoundsForDepth(depth, worlds[depth]);
            StrokeSettings hls;
            hls.size = float(c.size);
            hls.color_kind = kStrokeColorHls;
            ASSERT_TRUE(Stroke::ComputeStrokeField(depth, worlds[depth], bounds, hls));
            Field f;
            f.rect = hls.rect;
            f.distances = hls.distances;
            f.nearest = hls.nearest;
            EXPECT_EQ(Corners(f.rect), Corners(c.rect));
            ASSERT_EQ(f.distances.size(), 13u * 13u);
            EXPECT_EQ(f.At(9, 7), 0.0f);
            EXPECT_EQ(f.At(10, 8), c.diagonal);
            EXPECT_EQ(f.NearestAt(12, 3), f.IndexOf(9, 7));
            StrokeSettings plain;
            plain.size = float(c.size);
            plain.color_kind = kStrokeColorRgb;
            ASSERT_TRUE(Stroke::ComputeStrokeField(depth, worlds[depth], bounds, plain));
            EXPECT_EQ(plain.distances, f.distances);
            EXPECT_TRUE(plain.nearest.empty());
        }
    }

    // Any other depth computes nothing.
    StrokeSettings other;
    other.size = 3.0f;
    other.color_kind = kStrokeColorHls;
    other.distances.assign(5, 7.0f);
    other.nearest.assign(2, 9u);
    EXPECT_FALSE(Stroke::ComputeStrokeField(3, w8.World(), PixelRect{1, 2, 3, 4}, other));
    EXPECT_EQ(other.distances, FieldDistances(5, 7.0f));
    EXPECT_EQ(other.nearest, FieldNearest(2, 9u));
}

}  // namespace
}  // namespace Ombrix
