// The pattern placement and the nearest-neighbour wrap, against positions
// worked out by hand; the host's sample operation is a recording stand-in.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "pattern_transform.h"

namespace Ombrix::PatternOverlay {
namespace {

struct Asked {
    double x, y;
};
std::vector<Asked> g_asked;

PF_Err Record8(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB*, PF_Pixel8* out)
{
    g_asked.push_back({x / 65536.0, y / 65536.0});
    *out = PF_Pixel8{255, 1, 2, 3};
    return PF_Err_NONE;
}

class WrapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_asked.clear();
        world.width = 10;
        world.height = 4;
        world.rowbytes = 40;
        world.data = reinterpret_cast<PF_PixelPtr>(&pixel);
    }
    Asked Nearest(uint32_t wrap, double x, double y)
    {
        LayerSampler s;
        s.Init(&in_data, nullptr, &world, wrap);
        s.sample8 = Record8;
        PF_Pixel8 out{};
        g_asked.clear();
        EXPECT_EQ(SampleWrapped<Depth8>(s, x, y, &out), PF_Err_NONE);
        if (g_asked.size() != 1) return {NAN, NAN};
        return g_asked[0];
    }

    int pixel = 0;
    PF_InData in_data{};
    PF_EffectWorld world{};
};

TEST_F(WrapTest, EachModePlacesThePosition)
{
    struct Case {
        uint32_t wrap;
        double x, y, want_x, want_y;
    };
    const Case cases[] = {
        {kWrapNone, -3.25, 7.5, -3.25, 7.5},
        {kWrapEdge, -3.25, 7.5, 0, 3},
        {kWrapEdge, 4.5, 2.25, 4.5, 2.25},
        {kWrapRepeat, 12.5, -1, 2.5, 3},
        {kWrapRepeat, 9.5, 3.5, 9, 3},      // past the last column: the last column
        {kWrapRepeat, -10, 8, 0, 0},
        {kWrapMirror, 11, 0, 9, 0},         // W + 1 -> W - 1
        {kWrapMirror, 19, 0, 1, 0},         // 2W - 1 -> 1
        {kWrapMirror, -1, -1, 1, 1},        // -1 -> 1
        {kWrapMirror, 10, 4, 9, 3},         // W -> last column
    };
    for (const Case& c : cases) {
        const Asked a = Nearest(c.wrap, c.x, c.y);
        EXPECT_DOUBLE_EQ(a.x, c.want_x) << c.wrap << " " << c.x;
        EXPECT_DOUBLE_EQ(a.y, c.want_y) << c.wrap << " " << c.y;
    }
}

TEST_F(WrapTest, UnknownModeOrNanSamplesNothingFromTheHost)
{
    LayerSampler s;
    s.Init(&in_data, nullptr, &world, 7);
    s.sample8 = Record8;
    PF_Pixel8 out{9, 9, 9, 9};
    EXPECT_EQ(SampleWrapped<Depth8>(s, 1, 1, &out), PF_Err_NONE);
    EXPECT_EQ(out.alpha, 9);   // unchanged
    s.wrap_mode = kWrapRepeat;
    EXPECT_EQ(SampleWrapped<Depth8>(s, NAN, 1, &out), PF_Err_NONE);
    EXPECT_EQ(SampleWrapped<Depth8>(s, INFINITY, 1, &out), PF_Err_NONE);
    EXPECT_EQ(out.alpha, 0);
    EXPECT_TRUE(g_asked.empty());
}

// Output pixel (x, y) to pattern position through the inverted placement.
Asked Map(const Matrix3x3& inv, double x, double y)
{
    return {x * inv.m[0][0] + y * inv.m[1][0] + inv.m[2][0],
            x * inv.m[0][1] + y * inv.m[1][1] + inv.m[2][1]};
}

TEST(PatternPlacement, CentreScaleAndRotation)
{
    PatternTransformSettings s{};
    s.position_x = 30;
    s.position_y = 20;
    s.scale_x = s.scale_y = 2;
    Matrix3x3 placement, inverse;
    PatternPlacement(s, 10, 4, placement);
    ASSERT_TRUE(InvertMatrix(placement, inverse));
    Asked a = Map(inverse, 30, 20);   // the position samples the pattern's centre
    EXPECT_NEAR(a.x, 5, 1e-12);
    EXPECT_NEAR(a.y, 2, 1e-12);
    a = Map(inverse, 34, 20);         // 4 output pixels are 2 pattern pixels
    EXPECT_NEAR(a.x, 7, 1e-12);

    // Rotated 90 degrees: the output's x axis runs along the pattern's y axis.
    s.scale_x = s.scale_y = 1;
    s.rotation = M_PI / 2;
    PatternPlacement(s, 10, 4, placement);
    ASSERT_TRUE(InvertMatrix(placement, inverse));
    a = Map(inverse, 33, 20);
    EXPECT_NEAR(a.x, 5, 1e-9);
    EXPECT_NEAR(std::fabs(a.y - 2), 3, 1e-9);

    // Scale 0 or a NaN position cannot be inverted: nothing is drawn.
    s.scale_x = 0;
    PatternPlacement(s, 10, 4, placement);
    EXPECT_FALSE(InvertMatrix(placement, inverse));
    s.scale_x = 1;
    s.position_x = NAN;
    PatternPlacement(s, 10, 4, placement);
    EXPECT_FALSE(InvertMatrix(placement, inverse));
}

}  // namespace
}  // namespace Ombrix::PatternOverlay
