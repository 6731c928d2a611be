// The softness blur streamed through bands of rows gives, byte for byte, the
// world that the plain blur gives: every sample of the grown box in one
// buffer, each whole column and then each whole row filtered by
// BoxFilterLine, three times over, then written as pixels. Checked at every
// depth, with four channels and with alpha alone, for radii around the
// links' height (where a pass's window first reaches past the rows one step
// hands it), for links of one row and more, degenerate sizes (one row, one
// column, one pixel, a source that misses the box), and with each step's
// parts cut at random points and run in any order, or all at once on
// threads. The plan itself is checked for the rules the parts rely on: a
// pass reads only rows its input holds, writes no row its output link has
// no room for, and keeps within its ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "blur_channels.h"
#include "blur_stream.h"
#include "test_world.h"

using namespace Ombrix;
using namespace Ombrix::DropShadow;
using Ombrix::testing::TestWorld;

namespace {

// The plan --------------------------------------------------------------------

struct PlanCase {
    int64_t height, reach, link_rows;
};

// Steps the plan to the end and checks each step against the rules the
// column and row parts rely on.
void WalkPlan(const PlanCase& c)
{
    SCOPED_TRACE(::testing::Message() << "height " << c.height << " reach " << c.reach
                                      << " links " << c.link_rows);
    BlurStreamPlan plan(c.height, c.reach, c.link_rows);
    const int64_t h = c.height, k = c.reach, links = std::min(c.link_rows, h);
    const int64_t ring = std::max<int64_t>(std::min(2 * k + 2, h), 1);
    int64_t steps = 0;
    while (plan.Next()) {
        ASSERT_LT(++steps, 4 * (h + 3 * k + 8)) << "the plan does not end";
        for (int i = 0; i < BlurStreamPlan::kPasses; ++i) {
            const BlurStreamPlan::Pass& p = plan.pass(i);
            SCOPED_TRACE(::testing::Message() << "step " << steps << " pass " << i);
            ASSERT_LE(p.taken, p.take_to);
            ASSERT_LE(p.written, p.write_to);
            ASSERT_LE(p.write_to, h);
            ASSERT_LE(p.filtered, p.written);
            // Only rows the input holds: the source's, or the rows the row
            // part of an earlier step filtered.
            const int64_t ready = i == 0 ? h : plan.pass(i - 1).filtered;
            ASSERT_LE(p.take_to, ready);
            // Every row written has its window's rows taken first.
            if (p.write_to > p.written) {
                ASSERT_GE(p.take_to, std::min(p.write_to - 1 + k + 1, h));
            }
            // The output link holds what the next pass has not taken (the
            // last pass's: what is not yet in the world).
            const int64_t taken_out =
                i == BlurStreamPlan::kPasses - 1 ? p.filtered : plan.pass(i + 1).take_to;
            ASSERT_LE(p.write_to - taken_out, c.link_rows);
            // The ring keeps the sums from the first row the next output
            // reads to the last row taken.
            ASSERT_LE(p.take_to - std::max<int64_t>(p.write_to - k - 1, 0), ring);
        }
        plan.Commit();
    }
    ASSERT_TRUE(plan.Done());
    for (int i = 0; i < BlurStreamPlan::kPasses; ++i) {
        EXPECT_EQ(plan.pass(i).filtered, h);
        EXPECT_EQ(plan.pass(i).written, h);
        EXPECT_EQ(plan.pass(i).taken, h);
    }
    (void)links;
}

TEST(BlurStreamPlan, EveryRowPassesEveryPassWithinTheLinksAndRings)
{
    for (const int64_t h : {1, 2, 3, 5, 8, 9, 17, 40, 131})
        for (const int64_t k : {0, 1, 2, 3, 7, 8, 9, 20, 70})
            for (const int64_t links : {1, 2, 3, 7, 8, 9, 16, 64}) WalkPlan({h, k, links});
}

// Samples and worlds ------------------------------------------------------------

// A source of random pixels, a few of them transparent; at float, out of
// range, infinite and NaN values too.
template <class Traits>
TestWorld<Traits> RandomSource(std::mt19937& rng, int32_t width, int32_t height)
{
    TestWorld<Traits> world(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            typename Traits::Pixel& px = world.at(x, y);
            if constexpr (Traits::kDepth == kDepthFloat) {
                float c[4];
                for (float& v : c) {
                    const unsigned pick = rng() % 32;
                    if (pick == 0) v = std::numeric_limits<float>::quiet_NaN();
                    else if (pick == 1) v = std::numeric_limits<float>::infinity();
                    else if (pick == 2) v = -0.5f;
                    else if (pick == 3) v = 3.0f;
                    else v = float(rng() % 1001) / 1000.0f;
                }
                px = {c[0], c[1], c[2], c[3]};
            } else {
                const uint32_t full = Traits::kFullScale;
                const auto v = [&] { return typename Traits::Channel(rng() % (full + 1)); };
                px.alpha = rng() % 4 == 0 ? 0 : v();
                px.red = v();
                px.green = v();
                px.blue = v();
            }
        }
    return world;
}

// The plain blur: the grown box's samples in one buffer, filtered down each
// column and then along each row, three times, then written as the
// blurred world's pixels. With alpha alone the colours are 0.
template <class Traits>
TestWorld<Traits> PlainBlur(const PF_EffectWorld& source, int32_t x_offset, int32_t y_offset,
                            int32_t width, int32_t height, double d, BlurChannels channels)
{
    std::vector<BlurSample> samples(std::size_t(width) * height, BlurSample{0, 0, 0, 0});
    for (int32_t y = 0; y < height; ++y) {
        const int64_t sy = int64_t(y) + y_offset;
        if (sy < 0 || sy >= source.height) continue;
        for (int32_t x = 0; x < width; ++x) {
            const int64_t sx = int64_t(x) + x_offset;
            if (sx < 0 || sx >= source.width) continue;
            const auto& p = RowOf<Traits>(&source, int32_t(sy))[sx];
            const double a = double(p.alpha);
            samples[std::size_t(y) * width + x] =
                BlurSample{a, double(p.red) * a, double(p.green) * a, double(p.blue) * a};
        }
    }
    std::vector<BlurSample> prefix(std::size_t(std::max(width, height)));
    for (int round = 0; round < 3; ++round) {
        for (int32_t x = 0; x < width; ++x)
            BoxFilterLine(samples.data() + x, width, height, d, prefix.data());
        for (int32_t y = 0; y < height; ++y)
            BoxFilterLine(samples.data() + std::size_t(y) * width, 1, width, d, prefix.data());
    }
    TestWorld<Traits> out(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const BlurSample v = samples[std::size_t(y) * width + x];
            typename Traits::Pixel px{};
            px.alpha = ToAlpha<Traits>(v.a);
            if (channels == BlurChannels::kAll) {
                const bool divide = v.a > 0.0;
                px.red = ToChannel<Traits>(divide ? v.r / v.a : v.r);
                px.green = ToChannel<Traits>(divide ? v.g / v.a : v.g);
                px.blue = ToChannel<Traits>(divide ? v.b / v.a : v.b);
            }
            out.at(x, y) = px;
        }
    return out;
}

// Cuts [0, n) at random points into up to `most` pieces.
std::vector<std::pair<int64_t, int64_t>> RandomPieces(std::mt19937& rng, int64_t n, int most)
{
    std::vector<int64_t> cuts{0, n};
    const int extra = most > 1 ? int(rng() % unsigned(most)) : 0;
    for (int i = 0; i < extra && n > 1; ++i) cuts.push_back(1 + int64_t(rng() % uint64_t(n - 1)));
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<std::pair<int64_t, int64_t>> pieces;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) pieces.emplace_back(cuts[i], cuts[i + 1]);
    std::shuffle(pieces.begin(), pieces.end(), rng);
    return pieces;
}

// Runs every step, each part cut into random pieces, the pieces of both
// parts run in random order, or all at once, each on a thread of its own.
template <class Traits>
void RunStream(BlurStream& stream, const PF_EffectWorld& source, int32_t x_offset,
               int32_t y_offset, PF_EffectWorld& blur, std::mt19937& rng, bool on_threads)
{
    int64_t steps = 0;
    const int64_t limit = 4 * (int64_t(stream.height()) + 3 * stream.plan().reach() + 8);
    while (stream.plan().Next()) {
        ASSERT_LT(++steps, limit) << "the stream does not end";
        std::vector<std::function<PF_Err()>> pieces;
        for (const auto& [x0, x1] : RandomPieces(rng, stream.width(), 5))
            pieces.push_back([&, x0 = x0, x1 = x1] {
                return stream.RunColumns<Traits>(&source, x_offset, y_offset, int32_t(x0),
                                                 int32_t(x1), nullptr);
            });
        for (const auto& [u0, u1] : RandomPieces(rng, stream.RowUnits(), 4))
            pieces.push_back(
                [&, u0 = u0, u1 = u1] { return stream.RunRows<Traits>(&blur, u0, u1, nullptr); });
        std::shuffle(pieces.begin(), pieces.end(), rng);
        std::vector<PF_Err> errors(pieces.size(), PF_Err_NONE);
        if (on_threads) {
            std::vector<std::thread> threads;
            for (std::size_t i = 0; i < pieces.size(); ++i)
                threads.emplace_back([&, i] { errors[i] = pieces[i](); });
            for (std::thread& t : threads) t.join();
        } else {
            for (std::size_t i = 0; i < pieces.size(); ++i) errors[i] = pieces[i]();
        }
        for (const PF_Err err : errors) ASSERT_EQ(err, PF_Err_NONE);
        stream.plan().Commit();
    }
    ASSERT_TRUE(stream.plan().Done());
}

struct StreamCase {
    int32_t source_width, source_height;
    int32_t x_offset, y_offset;   // source position of the blur's (0, 0)
    int32_t width, height;        // the blur's
    double d;
    int64_t link_rows;            // 0: sized by the stream
};

template <class Traits>
void ExpectStreamIsPlain(const StreamCase& c, BlurChannels channels, std::mt19937& rng,
                         bool on_threads)
{
    SCOPED_TRACE(::testing::Message()
                 << "depth " << Traits::kDepth << (channels == BlurChannels::kAlpha ? " alpha" : " all")
                 << " source " << c.source_width << "x" << c.source_height << " at " << c.x_offset
                 << "," << c.y_offset << " blur " << c.width << "x" << c.height << " d " << c.d
                 << " links " << c.link_rows);
    const TestWorld<Traits> source = RandomSource<Traits>(rng, c.source_width, c.source_height);
    TestWorld<Traits> want =
        PlainBlur<Traits>(source.world, c.x_offset, c.y_offset, c.width, c.height, c.d, channels);
    BlurStream stream(c.width, c.height, c.d, channels, c.link_rows);
    ASSERT_TRUE(stream.Allocate());
    if (c.link_rows > 0) {
        ASSERT_EQ(stream.plan().link_rows(), std::min<int64_t>(c.link_rows, c.height));
    }
    // The world comes uncleared: every pixel must be written.
    TestWorld<Traits> got(c.width, c.height);
    std::memset(got.storage.data(), 0xA5, got.storage.size() * sizeof(got.storage[0]));
    RunStream<Traits>(stream, source.world, c.x_offset, c.y_offset, got.world, rng, on_threads);
    for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x)
            ASSERT_EQ(std::memcmp(&got.at(x, y), &want.at(x, y), sizeof(want.at(x, y))), 0)
                << "pixel " << x << "," << y;
}

template <class Traits>
void ExpectCasesArePlain(const std::vector<StreamCase>& cases, bool on_threads, unsigned seed)
{
    std::mt19937 rng(seed);
    for (const StreamCase& c : cases)
        for (const BlurChannels channels : {BlurChannels::kAll, BlurChannels::kAlpha})
            ExpectStreamIsPlain<Traits>(c, channels, rng, on_threads);
}

// A source of w x h pixels inside a blur grown by the margin ceil(3d) on
// every side, as the stage lays it out.
StreamCase Grown(int32_t w, int32_t h, double d, int64_t link_rows)
{
    const int32_t margin = int32_t(std::ceil(3.0 * d));
    return StreamCase{w, h, -margin, -margin, w + 2 * margin, h + 2 * margin, d, link_rows};
}

// Radii whose reach is one below, at and one above the links' height, whole
// and fractional, for links of 1 to 9 rows.
std::vector<StreamCase> RadiiAroundTheLinks()
{
    std::vector<StreamCase> cases;
    for (const int64_t links : {1, 2, 3, 8, 9})
        for (const int64_t reach : {links - 1, links, links + 1}) {
            if (reach < 1) continue;
            for (const double d : {double(reach), double(reach) - 1.0 / 3.0})
                cases.push_back(Grown(5, 4 + int32_t(links), d, links));
        }
    return cases;
}

TEST(BlurStream, RadiiAroundTheLinksHeightGiveThePlainBlur)
{
    const std::vector<StreamCase> cases = RadiiAroundTheLinks();
    ExpectCasesArePlain<Depth8>(cases, false, 1);
    ExpectCasesArePlain<Depth16>(cases, false, 2);
    ExpectCasesArePlain<DepthFloat>(cases, false, 3);
}

// The links the stream sizes itself: as many rows as a narrow blur allows
// (128), with the reach around them.
TEST(BlurStream, RadiiAroundItsOwnLinksGiveThePlainBlur)
{
    std::vector<StreamCase> cases;
    for (const double d : {127.0, 128.0 - 1.0 / 3.0, 128.0, 129.0})
        cases.push_back(Grown(2, 70, d, 0));
    for (const StreamCase& c : cases) {
        const BlurStream probe(c.width, c.height, c.d, BlurChannels::kAlpha);
        ASSERT_EQ(probe.plan().link_rows(), 128);
    }
    std::mt19937 rng(4);
    for (const StreamCase& c : cases) ExpectStreamIsPlain<Depth8>(c, BlurChannels::kAlpha, rng, false);
}

TEST(BlurStream, DegenerateSizesGiveThePlainBlur)
{
    const std::vector<StreamCase> cases = {
        {1, 1, 0, 0, 1, 1, 1.0 / 3.0, 0},            // one pixel, no margin
        Grown(1, 1, 1.0 / 3.0, 0),                   // one pixel grown by 1
        Grown(1, 1, 10.0, 0),                        // ... by 30
        Grown(1, 1, 10.0, 1),
        Grown(1, 37, 4.0 / 3.0, 0),                  // one column
        Grown(1, 37, 4.0 / 3.0, 2),
        Grown(53, 1, 7.0 / 3.0, 0),                  // one row
        Grown(53, 1, 7.0 / 3.0, 3),
        {4, 4, 100, -100, 6, 9, 2.0, 0},             // the source misses the box
        {4, 4, -2, 1, 9, 3, 1.0, 1},                 // the source overhangs the box
        {30, 2, 5, -1, 9, 6, 2.5, 0},
    };
    ExpectCasesArePlain<Depth8>(cases, false, 5);
    ExpectCasesArePlain<Depth16>(cases, false, 6);
    ExpectCasesArePlain<DepthFloat>(cases, false, 7);
}

// A blur wide enough for the column part to go in several blocks.
TEST(BlurStream, WideBlurInBlocksGivesThePlainBlur)
{
    std::mt19937 rng(8);
    const StreamCase c = Grown(2600, 6, 2.0, 0);
    BlurStream probe(c.width, c.height, c.d, BlurChannels::kAll);
    ASSERT_LT(probe.block_columns(), c.width / 2);
    ExpectStreamIsPlain<Depth8>(c, BlurChannels::kAll, rng, false);
    ExpectStreamIsPlain<DepthFloat>(c, BlurChannels::kAlpha, rng, false);
}

// Each step's two parts cut among threads, all the pieces running at once.
TEST(BlurStream, PartsOnThreadsGiveThePlainBlur)
{
    const std::vector<StreamCase> cases = {Grown(40, 30, 3.0, 0), Grown(40, 30, 3.0, 2),
                                           Grown(17, 9, 8.0 / 3.0, 1)};
    ExpectCasesArePlain<Depth8>(cases, true, 9);
    ExpectCasesArePlain<DepthFloat>(cases, true, 10);
}

// The memory follows the width and the radius, and stops growing with the
// height: at 4K the stream takes a few megabytes, where the whole box's
// samples took one double a pixel of it (alpha alone) or four.
TEST(BlurStream, MemoryStaysSmallWhateverTheHeight)
{
    const BlurStream frame(3900, 2220, 10.0, BlurChannels::kAlpha);
    EXPECT_LT(frame.Bytes(), std::size_t(10) << 20);
    const BlurStream colours(3900, 2220, 10.0, BlurChannels::kAll);
    EXPECT_LT(colours.Bytes(), std::size_t(24) << 20);
    const BlurStream tall(3900, 20000, 10.0, BlurChannels::kAlpha);
    const BlurStream taller(3900, 40000, 10.0, BlurChannels::kAlpha);
    EXPECT_EQ(tall.Bytes(), taller.Bytes());
    EXPECT_LT(taller.Bytes(), std::size_t(16) << 20);
    // A box shorter than the rings and links takes no more rows than it has,
    // six times over at most.
    const BlurStream strip(100000, 5, 50.0, BlurChannels::kAlpha);
    EXPECT_LE(strip.Bytes(), std::size_t(100000) * 5 * sizeof(double) * 6 + (1 << 16));
}

}  // namespace
