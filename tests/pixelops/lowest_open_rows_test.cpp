// The Neighbor gate of Mode Translucent worked out over rows, against a
// plain scan of each pixel's window: on degenerate and random layers at
// every depth, for every limit, at the world's edges and beyond, with and
// without the pixel itself, rows walked in any order. Float results are
// compared bit for bit, so that which of two equal values (-0 and +0) is
// kept shows too. The row loops alone are checked against scalar loops on
// every length around the vector widths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "pixelops/lowest_open_rows.h"
#include "pixelops/open_alpha_rows.h"
#include "test_world.h"

namespace Ombrix {
namespace {

using Test::TestWorld;

template <class C>
bool SameBits(C a, C b)
{
    return std::memcmp(&a, &b, sizeof(C)) == 0;
}

// The gate of one pixel as a scan of its 3 x 3 window, rows from the top,
// each from the left: the first of the lowest alphas below the limit among
// the pixels inside the world; false where there is none.
template <class Traits>
bool ScanLowestOpen(const PF_EffectWorld* layer, int32_t x, int32_t y,
                    typename Traits::Channel limit, bool with_centre,
                    typename Traits::Channel& lowest)
{
    if (x < 0 || y < 0 || x >= layer->width || y >= layer->height) return false;
    bool found = false;
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = x + dx, ny = y + dy;
            if (dx == 0 && dy == 0 && !with_centre) continue;
            if (nx < 0 || ny < 0 || nx >= layer->width || ny >= layer->height) continue;
            const typename Traits::Channel a = RowOf<Traits>(layer, ny)[nx].alpha;
            if (!(a < limit)) continue;
            if (!found || a < lowest) lowest = a;
            found = true;
        }
    }
    return found;
}

template <class Traits>
struct Layer {
    std::string name;
    TestWorld<Traits> world;
};

template <class Traits>
typename Traits::Channel Full()
{
    return typename Traits::Channel(Traits::kFullScale);
}

// Alphas where the order of equal values, NaN and the world's limits
// matter most.
template <class Traits>
std::vector<typename Traits::Channel> EdgeAlphas()
{
    if constexpr (Traits::kDepth == kDepth8) {
        return {0, 1, 2, 50, 51, 52, 127, 128, 254, 255};
    } else if constexpr (Traits::kDepth == kDepth16) {
        return {0, 1, 63, 64, 65, 16383, 16384, 32767, 32768, 32769, 65535};
    } else {
        const float inf = std::numeric_limits<float>::infinity();
        return {0.0f, -0.0f, NAN, -NAN, inf, -inf, 1e-40f, -1e-40f, kPresentAlphaFloat,
                0.0019f, 0.5f, 1.0f, 1.0000001f, -0.25f, 3e38f};
    }
}

template <class Traits>
std::vector<Layer<Traits>> Layers()
{
    std::vector<Layer<Traits>> layers;
    auto add = [&](const char* name, int32_t w, int32_t h, auto alpha) {
        layers.push_back(Layer<Traits>{name, TestWorld<Traits>(w, h)});
        TestWorld<Traits>& world = layers.back().world;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) world.At(x, y).alpha = alpha(x, y);
    };
    using Channel = typename Traits::Channel;
    const Channel full = Full<Traits>();
    const Channel faint = Traits::kPresentAlpha;
    add("empty", 6, 5, [](int32_t, int32_t) { return Channel(0); });
    add("one pixel", 1, 1, [&](int32_t, int32_t) { return full; });
    add("one transparent pixel", 1, 1, [](int32_t, int32_t) { return Channel(0); });
    add("one row", 9, 1, [&](int32_t x, int32_t) { return x % 3 ? full : Channel(0); });
    add("one column", 1, 9, [&](int32_t, int32_t y) { return y % 4 ? faint : full; });
    add("one opaque pixel", 7, 6, [&](int32_t x, int32_t y) {
        return x == 3 && y == 2 ? full : Channel(0);
    });
    add("faint", 8, 4, [&](int32_t x, int32_t y) { return (x + y) % 2 ? faint : Channel(faint / 2); });
    add("opaque to the edges", 7, 5, [&](int32_t, int32_t) { return full; });
    add("hole at the corner", 5, 5, [&](int32_t x, int32_t y) {
        return x == 4 && y == 4 ? Channel(0) : full;
    });
    const std::vector<Channel> edges = EdgeAlphas<Traits>();
    add("edge alphas", 41, 7, [&](int32_t x, int32_t y) {
        return edges[std::size_t(x * 7 + y * 3) % edges.size()];
    });
    std::mt19937 rng(77 + Traits::kDepth);
    add("random", 53, 9, [&](int32_t, int32_t) {
        std::uniform_int_distribution<int> pick(0, 3);
        if (pick(rng) == 0) return edges[std::size_t(rng()) % edges.size()];
        return Test::RandomAlpha<Traits>(rng, 30);
    });
    return layers;
}

template <class Traits>
std::vector<typename Traits::Channel> Limits()
{
    using Channel = typename Traits::Channel;
    std::vector<Channel> limits;
    if constexpr (Traits::kDepth == kDepth8) {
        for (int limit = 0; limit <= 255; ++limit) limits.push_back(Channel(limit));
    } else if constexpr (Traits::kDepth == kDepth16) {
        limits = {0, 1, 2, 63, 64, 65, 66, 100, 16384, 16385, 32767, 32768, 32769, 65535};
    } else {
        limits = {0.0f, 1e-40f, kPresentAlphaFloat, 0.0019f, 0.25f, 0.5f, 0.5000001f, 1.0f,
                  1.0000001f, std::numeric_limits<float>::infinity()};
    }
    return limits;
}

template <class Traits>
class LowestOpenRowsTest : public ::testing::Test {};
using Depths = ::testing::Types<Depth8, Depth16, DepthFloat>;
TYPED_TEST_SUITE(LowestOpenRowsTest, Depths);

// Spans of the world's columns and beyond, and rows from above the world to
// below it: every pixel as the scan finds it, columns and rows outside the
// world closed.
TYPED_TEST(LowestOpenRowsTest, MatchesTheScanOfEachPixel)
{
    using Traits = TypeParam;
    using Channel = typename Traits::Channel;
    for (const Layer<Traits>& layer : Layers<Traits>()) {
        const PF_EffectWorld* world = &layer.world.world;
        const int32_t w = world->width, h = world->height;
        const int32_t spans[][2] = {{0, w}, {1, w - 1}, {w - 1, w}, {0, 1}, {-2, w + 2},
                                    {w, w + 3}, {-3, 0}, {w / 2, w / 2 + 1}};
        for (const Channel limit : Limits<Traits>()) {
            for (bool with_centre : {false, true}) {
                for (const auto& span : spans) {
                    LowestOpenRows<Traits> rows(world, span[0], span[1], limit, with_centre);
                    for (int32_t y = -1; y <= h; ++y) {
                        const Channel* got = rows.Row(y);
                        for (int32_t x = span[0]; x < span[1]; ++x) {
                            Channel expected = limit;
                            const bool open =
                                ScanLowestOpen<Traits>(world, x, y, limit, with_centre, expected);
                            const Channel value = got[x - span[0]];
                            ASSERT_EQ(value < limit, open)
                                << layer.name << " limit " << double(limit) << " centre "
                                << with_centre << " at " << x << ", " << y;
                            ASSERT_TRUE(SameBits(value, open ? expected : limit))
                                << layer.name << " limit " << double(limit) << " centre "
                                << with_centre << " at " << x << ", " << y << ": "
                                << double(value) << " for " << double(expected);
                        }
                    }
                }
            }
        }
    }
}

// Rows asked for in any order, again and twice in a row, give what a fresh
// walk gives: the rows kept for the next ones never stand for others.
TYPED_TEST(LowestOpenRowsTest, RowsInAnyOrderGiveTheSame)
{
    using Traits = TypeParam;
    using Channel = typename Traits::Channel;
    std::mt19937 rng(5);
    for (const Layer<Traits>& layer : Layers<Traits>()) {
        const PF_EffectWorld* world = &layer.world.world;
        const int32_t w = world->width, h = world->height;
        const Channel limit = Traits::kDepth == kDepthFloat ? Channel(0.5f)
                                                           : Channel(Traits::kFullScale / 2);
        LowestOpenRows<Traits> walked(world, 0, w, limit, false);
        for (int round = 0; round < 40; ++round) {
            const int32_t y = int32_t(rng() % uint32_t(h + 4)) - 2;
            const Channel* got = walked.Row(y);
            std::vector<Channel> kept(got, got + w);
            LowestOpenRows<Traits> fresh(world, 0, w, limit, false);
            const Channel* expected = fresh.Row(y);
            for (int32_t x = 0; x < w; ++x)
                ASSERT_TRUE(SameBits(kept[std::size_t(x)], expected[x]))
                    << layer.name << " row " << y << " column " << x << " round " << round;
        }
    }
}

// A missing world or one without pixels opens nothing.
TYPED_TEST(LowestOpenRowsTest, NoWorldOpensNothing)
{
    using Traits = TypeParam;
    using Channel = typename Traits::Channel;
    const Channel limit = Full<Traits>();
    TestWorld<Traits> empty(0, 0);
    for (const PF_EffectWorld* world : {static_cast<const PF_EffectWorld*>(nullptr),
                                        static_cast<const PF_EffectWorld*>(&empty.world)}) {
        LowestOpenRows<Traits> rows(world, -1, 3, limit, true);
        for (int32_t y = -1; y <= 1; ++y) {
            const Channel* got = rows.Row(y);
            for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(SameBits(got[i], limit));
        }
    }
    LowestOpenRows<Traits> none(&empty.world, 4, 2, limit, false);   // an inverted span
    none.Row(0);
}

// The row loops against plain loops, on every length around the vector
// widths and at every offset into the rows.
template <class Traits>
class OpenAlphaRowsTest : public ::testing::Test {};
TYPED_TEST_SUITE(OpenAlphaRowsTest, Depths);

TYPED_TEST(OpenAlphaRowsTest, MatchPlainLoopsOnEveryLength)
{
    using Traits = TypeParam;
    using Channel = typename Traits::Channel;
    using Pixel = typename Traits::Pixel;
    std::mt19937 rng(11 + Traits::kDepth);
    const std::vector<Channel> edges = EdgeAlphas<Traits>();
    constexpr int32_t kMost = 140;
    std::vector<Pixel> pixels(kMost + 8);
    for (Pixel& p : pixels) {
        p.alpha = rng() % 3 == 0 ? edges[rng() % edges.size()] : Test::RandomAlpha<Traits>(rng, 20);
        p.red = p.alpha;   // the other channels must not leak into the alphas
    }
    // Open rows hold no NaN: the first loop puts the limit in its place.
    std::vector<Channel> numbers;
    for (Channel c : edges)
        if (c == c) numbers.push_back(c);
    std::vector<Channel> rows[3];
    for (auto& row : rows) {
        row.resize(kMost + 8);
        for (Channel& c : row) c = numbers[rng() % numbers.size()];
    }
    for (const Channel limit : Limits<Traits>()) {
        for (int32_t offset = 0; offset < 4; ++offset) {
            for (int32_t count = 0; count <= kMost; ++count) {
                std::vector<Channel> open(std::size_t(count) + 1, Channel(7));
                OpenAlphaRow(pixels.data() + offset, count, limit, open.data());
                for (int32_t i = 0; i < count; ++i) {
                    const Channel a = pixels[std::size_t(offset + i)].alpha;
                    ASSERT_TRUE(SameBits(open[std::size_t(i)], a < limit ? a : limit))
                        << "limit " << double(limit) << " count " << count << " at " << i;
                }
                ASSERT_TRUE(SameBits(open[std::size_t(count)], Channel(7))) << "wrote past the row";
            }
        }
    }
    for (bool with_centre : {false, true}) {
        for (int32_t offset = 0; offset < 4; ++offset) {
            for (int32_t count = 0; count <= kMost; ++count) {
                std::vector<Channel> lowest(std::size_t(count) + 1, Channel(7));
                const Channel* above = rows[0].data() + offset;
                const Channel* centre = rows[1].data() + offset;
                const Channel* below = rows[2].data() + offset;
                LowestOfRows(above, centre, below, count, with_centre, lowest.data());
                for (int32_t i = 0; i < count; ++i) {
                    // Row by row, each from the left, keeping the first of
                    // equal values.
                    const Channel* window[] = {above, centre, below};
                    Channel m = above[i];
                    for (int r = 0; r < 3; ++r)
                        for (int dx = 0; dx < 3; ++dx) {
                            if (r == 1 && dx == 1 && !with_centre) continue;
                            const Channel v = window[r][i + dx];
                            if (v < m) m = v;
                        }
                    ASSERT_TRUE(SameBits(lowest[std::size_t(i)], m))
                        << "centre " << with_centre << " count " << count << " at " << i;
                }
                ASSERT_TRUE(SameBits(lowest[std::size_t(count)], Channel(7))) << "wrote past the row";
            }
        }
    }
}

}  // namespace
}  // namespace Ombrix
