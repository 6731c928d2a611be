/*
 * Checks how LayerSampler turns a floating position into a host sample call: the wrap mode maps
 * the position, then it is rounded to 16.16 fixed point. The three host sample operations are
 * replaced by plain functions that append each fixed-point position to a shared SampleLog and
 * answer a pixel coding the column and row. The fixture points g_log at its own log while it
 * lives, and Make initializes a sampler over a 10x10 world before swapping in those functions.
 * Tests compare the logged positions with Fix of the expected ones, and blended pixels with
 * weights traced from the coded columns and rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fake_host.h"
#include "framework/pixels/layer_sampler.h"

namespace Ombrix {
namespace {

using testing::FakeHost;

// The host sample operation stand-in: records the fixed-point position and
// answers a pixel that tells the column and row apart.
struct SampleLog {
    // Every host call's position, in call order, as 16.16 pairs.
    std::vector<std::pair<PF_Fixed, PF_Fixed>> calls;
    PF_Err answer = PF_Err_NONE;
};
SampleLog* g_log = nullptr;

// Columns 0 and 9 and rows 0 and 9 each get their own value, so a blend across the Repeat seam
// shows in the result; x >> 16 keeps the whole part of a 16.16 position.
PF_Pixel8 PixelFor(PF_Fixed x, PF_Fixed y)
{
    // Column 9 is red 100, column 0 red 20; rows tell green apart.
    const int col = x >> 16, row = y >> 16;
    // Alpha is always 255 and blue 7, so any change in red or green comes from the column or row
    // alone.
    return PF_Pixel8{255, uint8_t(col == 9 ? 100 : col == 0 ? 20 : 50),
                     uint8_t(row == 9 ? 200 : row == 0 ? 40 : 120), 7};
}

PF_Err Sample8(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB*, PF_Pixel8* out)
{
    g_log->calls.emplace_back(x, y);
    *out = PixelFor(x, y);
    return g_log->answer;
}
PF_Err Sample16(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB*, PF_Pixel16* out)
{
    g_log->calls.emplace_back(x, y);
    const PF_Pixel8 p = PixelFor(x, y);
    *out = PF_Pixel16{32768, uint16_t(p.red * 128), uint16_t(p.green * 128), 0};
    return g_log->answer;
}
PF_Err SampleF(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB*, PF_PixelFloat* out)
{
    g_log->calls.emplace_back(x, y);
    const PF_Pixel8 p = PixelFor(x, y);
    *out = PF_PixelFloat{1.0f, p.red / 255.0f, p.green / 255.0f, 0.0f};
    return g_log->answer;
}

class LayerSamplerTest : public ::testing::Test {
protected:
    LayerSamplerTest()
    {
        g_log = &log;
        world.width = 10;
        world.height = 10;
        world.data = reinterpret_cast<PF_PixelPtr>(&dummy);
        world.rowbytes = 40;
    }
    ~LayerSamplerTest() override { g_log = nullptr; }

    LayerSampler Make(uint32_t wrap, const PF_EffectWorld* w)
    {
        LayerSampler s;
        s.Init(&host.in_data, nullptr, w, wrap);
        s.sample8 = Sample8;
        s.sample16 = Sample16;
        s.sample_float = SampleF;
        return s;
    }
    std::pair<PF_Fixed, PF_Fixed> Fix(double x, double y)
    {
        // Rounds to the nearest 16.16 value, e.g. 9.25 * 65536 = 606208.
        return {PF_Fixed(std::lround(x * 65536.0)), PF_Fixed(std::lround(y * 65536.0))};
    }

    FakeHost host;
    SampleLog log;
    PF_EffectWorld world{};
    uint32_t dummy = 0;
};

// One wrap case: the mode, the position asked for, and the position the host must receive.
struct PositionCase {
    uint32_t wrap;
    double x, y;
    double want_x, want_y;
};

TEST_F(LayerSamplerTest, WrapModesMapPositions)
{
    // Edge clamps to 0..W-1 (14 gives 9, and y = 9.75 gives 9). Mirror folds with period 2W = 20:
    // 12 gives 20 - 12 = 8, 10.5 folds to 9.5 and is capped at 9, -21 wraps to 19 and folds to 1.
    // Repeat takes the position modulo 10, so 13 and -7 both give 3.
    const PositionCase cases[] = {
        {kWrapNone, -3.2, 12.5, -3.2, 12.5},
        {kWrapEdge, -3.2, 5.0, 0.0, 5.0},
        {kWrapEdge, 14.0, 9.75, 9.0, 9.0},     // min(y, H - 1) holds for y too
        {kWrapEdge, 3.5, 9.0, 3.5, 9.0},
        {kWrapMirror, 10.5, 1.0, 9.0, 1.0},
        {kWrapMirror, 12.0, 1.0, 8.0, 1.0},
        {kWrapMirror, -0.5, 1.0, 0.5, 1.0},
        {kWrapMirror, 19.5, 1.0, 0.5, 1.0},
        {kWrapMirror, 1.0, -21.0, 1.0, 1.0},
        {kWrapRepeat, 3.0, 13.0, 3.0, 3.0},
        {kWrapRepeat, -7.0, 2.5, 3.0, 2.5},
    };
    for (const PositionCase& c : cases) {
        log.calls.clear();
        LayerSampler s = Make(c.wrap, &world);
        PF_Pixel8 out;
        EXPECT_EQ(s.Sample8(c.x, c.y, &out), PF_Err_NONE);
        // Away from the Repeat seam every mode asks the host exactly once, even at a fractional
        // position such as y = 2.5.
        ASSERT_EQ(log.calls.size(), 1u) << c.wrap << " " << c.x << "," << c.y;
        EXPECT_EQ(log.calls[0], Fix(c.want_x, c.want_y))
            << "wrap " << c.wrap << " at " << c.x << "," << c.y;
    }
}

TEST_F(LayerSamplerTest, FixedPointRoundsHalfAwayFromZeroAndSaturates)
{
    LayerSampler s = Make(kWrapNone, &world);
    PF_Pixel8 out;
    // Half a fixed-point step rounds away from zero in both directions, giving -1 and 1 rather
    // than 0.
    s.Sample8(-0.5 / 65536.0, 0.5 / 65536.0, &out);
    // ±1e12 is far outside 16.16 and must clamp to the int32 limits instead of wrapping.
    s.Sample8(1e12, -1e12, &out);
    s.Sample8(std::numeric_limits<double>::infinity(), 1.25, &out);
    ASSERT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0], std::make_pair(PF_Fixed(-1), PF_Fixed(1)));
    EXPECT_EQ(log.calls[1], std::make_pair(std::numeric_limits<int32_t>::max(),
                                           std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(log.calls[2].first, std::numeric_limits<int32_t>::max());
    // An infinite x saturates, while y still converts normally: 1.25 * 65536 = 81920.
    EXPECT_EQ(log.calls[2].second, 81920);
}

TEST_F(LayerSamplerTest, RepeatBlendsAcrossTheSeam)
{
    LayerSampler s = Make(kWrapRepeat, &world);
    PF_Pixel8 out;
    // x = 9.25: 0.75 of column 9 (red 100) and 0.25 of column 0 (red 20).
    EXPECT_EQ(s.Sample8(9.25, 3.0, &out), PF_Err_NONE);
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0], Fix(9, 3));
    EXPECT_EQ(log.calls[1], Fix(0, 3));
    EXPECT_EQ(out.red, 80);
    EXPECT_EQ(out.alpha, 255);

    // The corner blends along x only, on the last row.
    log.calls.clear();
    // y = 9.5 also lies past the last row, yet only two calls are made, both on row 9, so the
    // corner does not take four samples.
    EXPECT_EQ(s.Sample8(9.5, 9.5, &out), PF_Err_NONE);
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0], Fix(9, 9));
    EXPECT_EQ(log.calls[1], Fix(0, 9));
    EXPECT_EQ(out.red, 60);     // (100 + 20) / 2
    EXPECT_EQ(out.green, 200);  // row 9 on both sides

    // Below the last row: rows 9 and 0 at x = -0.5 + 10.
    log.calls.clear();
    PF_PixelFloat f;
    // y = 9.75 lies 0.75 of the way from row 9 to row 0, so green weights row 9 (200) by 0.25 and
    // row 0 (40) by 0.75.
    EXPECT_EQ(s.SampleFloat(4.0, 9.75, &f), PF_Err_NONE);
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0], Fix(4, 9));
    EXPECT_EQ(log.calls[1], Fix(4, 0));
    EXPECT_NEAR(f.green, (0.25f * 200 + 0.75f * 40) / 255.0f, 1e-6);
}

TEST_F(LayerSamplerTest, FailedFirstSeamSampleIsNotFollowed)
{
    LayerSampler s = Make(kWrapRepeat, &world);
    log.answer = PF_Err_OUT_OF_MEMORY;
    PF_Pixel16 out;
    // Once the first seam call fails, the error comes back without a second call.
    EXPECT_EQ(s.Sample16(9.5, 2.0, &out), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(log.calls.size(), 1u);
    // The result is column 9 alone: red 100 * 128 = 12800.
    EXPECT_EQ(out.red, 100 * 128);   // the first sample blended with itself
}

TEST_F(LayerSamplerTest, NothingToSampleGivesTransparentWithoutHostCall)
{
    // Zero width and null data are two ways a world can have nothing to sample.
    PF_EffectWorld empty = world;
    empty.width = 0;
    PF_EffectWorld no_pixels = world;
    no_pixels.data = nullptr;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinite positions wrap to no position at all.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const PF_EffectWorld* w;
        double x, y;
        uint32_t wrap;
    };
    // The cases cover no world, an empty world, a world without pixels, NaN positions on either
    // axis, and infinite positions under Repeat and Mirror.
    const Case cases[] = {{nullptr, 1, 1, kWrapNone}, {&empty, 1, 1, kWrapRepeat},
                          {&no_pixels, 1, 1, kWrapEdge}, {&world, nan, 1, kWrapNone},
                          {&world, 1, nan, kWrapMirror}, {&world, inf, 1, kWrapRepeat},
                          {&world, 1, -inf, kWrapMirror}, {&world, -inf, 2, kWrapMirror}};
    for (const Case& c : cases) {
        LayerSampler s = Make(c.wrap, c.w);
        PF_Pixel8 p8{9, 9, 9, 9};
        PF_Pixel16 p16{9, 9, 9, 9};
        PF_PixelFloat pf{9, 9, 9, 9};
        EXPECT_EQ(s.Sample8(c.x, c.y, &p8), PF_Err_NONE);
        EXPECT_EQ(s.Sample16(c.x, c.y, &p16), PF_Err_NONE);
        EXPECT_EQ(s.SampleFloat(c.x, c.y, &pf), PF_Err_NONE);
        // All four channels are zero: the 9s written beforehand must be replaced by transparent
        // black.
        EXPECT_EQ(p8.alpha + p8.red + p8.green + p8.blue, 0);
        EXPECT_EQ(p16.alpha + p16.red + p16.green + p16.blue, 0);
        EXPECT_EQ(pf.alpha + pf.red + pf.green + pf.blue, 0.0f);
    }
    // None of these cases reaches the host.
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(LayerSamplerTest, UnknownWrapModeLeavesPixel)
{
    // Wrap value 4 matches no mode here. The call succeeds, leaves the pixel as it was and asks
    // the host nothing.
    LayerSampler s = Make(4, &world);
    PF_Pixel8 out{1, 2, 3, 4};
    EXPECT_EQ(s.Sample8(2, 2, &out), PF_Err_NONE);
    EXPECT_EQ(out.alpha, 1);
    EXPECT_EQ(out.blue, 4);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(LayerSamplerTest, SetWorldUpdatesExtentAndClearing)
{
    LayerSampler s = Make(kWrapEdge, &world);
    PF_EffectWorld wide = world;
    wide.width = 30;
    s.SetWorld(&wide);
    // The extents follow the new width: w is 30, w1 is w - 1 = 29, and w2 is 2w = 60.
    EXPECT_EQ(s.w, 30.0);
    EXPECT_EQ(s.w1, 29.0);
    EXPECT_EQ(s.w2, 60.0);
    // A null world clears has_world and the host parameters' source.
    s.SetWorld(nullptr);
    EXPECT_FALSE(s.has_world);
    EXPECT_EQ(s.params.src, nullptr);
}

TEST(Matrix3x3, IdentityClearsEverything)
{
    Matrix3x3 m;
    // Every entry is set to 7 first, so the identity must overwrite all nine entries and not only
    // the diagonal.
    for (auto& row : m.m)
        for (double& v : row) v = 7.0;
    MakeIdentity3x3(m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m.m[r][c], r == c ? 1.0 : 0.0);
}

}  // namespace
}  // namespace Ombrix
