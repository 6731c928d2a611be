// The texture step over a world read directly by fake sample operations
// (nearest pixel of the 16.16 position), so no host is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "pixelops/texture_sampler.h"
#include "test_world.h"

namespace Ombrix {
namespace {

using Test::TestWorld;

// Fake sampling takes the integer part of each 16.16 coordinate and clamps it to the world, so any
// outside position reads an edge pixel. A value of 0x28000, which is 2.5, reads column 2. Rows are
// found through rowbytes, so the padded rows of TestWorld are respected.
template <class Pixel>
PF_Err NearestPixel(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* params, Pixel* out)
{
    const PF_EffectWorld* w = params->src;
    const int32_t px = std::clamp(x >> 16, 0, w->width - 1), py = std::clamp(y >> 16, 0, w->height - 1);
    *out = reinterpret_cast<const Pixel*>(reinterpret_cast<const char*>(w->data) + intptr_t(py) * w->rowbytes)[px];
    return PF_Err_NONE;
}

// Fills in a texel and still returns error 7. The test uses this to show that Apply passes the
// error up after writing the texel into the pixel.
PF_Err Failing8(PF_ProgPtr, PF_Fixed, PF_Fixed, const PF_SampPB*, PF_Pixel8* out)
{
    out->alpha = 255;
    out->red = 1;
    return 7;
}

// Each call to Make builds a LayerSampler with edge wrap and then replaces its three sample
// functions with NearestPixel, so no host is needed. The transform defaults to identity.
class TextureSamplerTest : public ::testing::Test {
protected:
    TextureSampler Make(const PF_EffectWorld* world, float opacity, int32_t mode,
                        const Matrix3x3* transform = nullptr)
    {
        LayerSampler sampler;
        // A null suite pointer is enough, since the sample functions set right after Init override
        // whatever Init chose.
        sampler.Init(&in_data, nullptr, world, kWrapEdge);
        sampler.sample8 = NearestPixel<PF_Pixel8>;
        sampler.sample16 = NearestPixel<PF_Pixel16>;
        sampler.sample_float = NearestPixel<PF_PixelFloat>;
        Matrix3x3 identity;
        MakeIdentity3x3(identity);
        return TextureSampler(sampler, transform ? *transform : identity, opacity, mode);
    }
    PF_InData in_data{};
};

TEST_F(TextureSamplerTest, NoneReplacesColourAndScalesAlpha)
{
    TestWorld<Depth8> w8(2, 2);
    w8.At(1, 0) = PF_Pixel8{255, 100, 110, 120};
    PF_Pixel8 p{200, 10, 20, 30};
    ASSERT_EQ(Make(&w8.world, 0.5f, kBlendNone).Apply<Depth8>(1, 0, p), PF_Err_NONE);
    // Ta = trunc(127.5) = 127; a = trunc(200 / 255 x 127) = 99.
    EXPECT_EQ(p.alpha, 99);
    EXPECT_EQ(p.red, 100);
    EXPECT_EQ(p.blue, 120);

    TestWorld<Depth16> w16(1, 1);
    w16.At(0, 0) = PF_Pixel16{32768, 1, 2, 3};
    PF_Pixel16 q{16384, 0, 0, 0};
    Make(&w16.world, 0.25f, kBlendNone).Apply<Depth16>(0, 0, q);
    EXPECT_EQ(q.alpha, 4096);   // 0.5 x trunc(32768 x 0.25)
    EXPECT_EQ(q.green, 2);

    TestWorld<DepthFloat> wf(1, 1);
    wf.At(0, 0) = PF_PixelFloat{0.5f, 0.1f, 0.2f, 0.3f};
    PF_PixelFloat f{0.5f, 0, 0, 0};
    // In float, 0.5 drawn alpha × 0.5 texture alpha × 0.5 opacity gives 0.125, and the colour is
    // the texel's.
    Make(&wf.world, 0.5f, kBlendNone).Apply<DepthFloat>(0, 0, f);
    EXPECT_EQ(f.alpha, 0.125f);
    EXPECT_EQ(f.blue, 0.3f);
}

TEST_F(TextureSamplerTest, BlendChangesColourOnlyAndKeepsAlpha)
{
    TestWorld<Depth8> w(1, 1);
    w.At(0, 0) = PF_Pixel8{255, 128, 128, 128};
    PF_Pixel8 p{128, 200, 200, 200};
    // Multiply changes the colour channels while the drawn alpha of 128 stays as it was.
    Make(&w.world, 1.0f, kBlendMultiply).Apply<Depth8>(0, 0, p);
    EXPECT_TRUE(p.alpha == 128 && p.red == 99 && p.green == 99 && p.blue == 99);

    PF_Pixel8 q{90, 1, 2, 3};
    Make(&w.world, 1.0f, kBlendNormal).Apply<Depth8>(0, 0, q);   // opaque texture replaces colour
    EXPECT_TRUE(q.alpha == 90 && q.red == 128 && q.blue == 128);
    PF_Pixel8 r{90, 1, 2, 3};
    // With opacity 0, Normal leaves every channel of the drawn pixel as it was.
    Make(&w.world, 0.0f, kBlendNormal).Apply<Depth8>(0, 0, r);   // opacity 0 changes nothing
    EXPECT_TRUE(r.alpha == 90 && r.red == 1 && r.green == 2 && r.blue == 3);

    TestWorld<DepthFloat> wf(1, 1);
    wf.At(0, 0) = PF_PixelFloat{1.0f, 0.5f, 0.5f, 0.5f};
    PF_PixelFloat f{0.3f, 0.5f, 1.0f, 0.0f};
    Make(&wf.world, 1.0f, kBlendMultiply).Apply<DepthFloat>(0, 0, f);   // output is the backdrop itself
    EXPECT_EQ(f.alpha, 0.3f);
    // Multiply of the drawn colour with the 0.5 texel gives 0.5 × 0.5 = 0.25 for red, 1.0 × 0.5 =
    // 0.5 for green, and 0 × 0.5 = 0 for blue.
    EXPECT_FLOAT_EQ(f.red, 0.25f);
    EXPECT_FLOAT_EQ(f.green, 0.5f);
    EXPECT_FLOAT_EQ(f.blue, 0.0f);
}

TEST_F(TextureSamplerTest, TransformPicksThePositionAndNonFiniteSkips)
{
    TestWorld<Depth8> w(4, 4);
    w.At(3, 1) = PF_Pixel8{255, 50, 60, 70};
    Matrix3x3 m;
    MakeIdentity3x3(m);
    // The matrix maps a row vector (x, y, 1), so row 2 is the translation. Output (1, 0) reads
    // texel (3, 1), the one pixel that was set.
    m.m[2][0] = 2.0;   // u = x + 2
    m.m[2][1] = 1.0;   // v = y + 1
    PF_Pixel8 p{255, 0, 0, 0};
    Make(&w.world, 1.0f, kBlendNone, &m).Apply<Depth8>(1, 0, p);
    EXPECT_TRUE(p.red == 50 && p.green == 60 && p.alpha == 255);

    // A NaN coefficient makes the position non-finite. Apply then leaves the pixel untouched and
    // still reports no error.
    m.m[0][0] = NAN;
    PF_Pixel8 q{40, 1, 2, 3};
    EXPECT_EQ(Make(&w.world, 1.0f, kBlendNone, &m).Apply<Depth8>(1, 0, q), PF_Err_NONE);
    EXPECT_TRUE(q.alpha == 40 && q.red == 1 && q.green == 2 && q.blue == 3);
    m.m[0][0] = 1e308;
    m.m[1][0] = 1e308;
    EXPECT_EQ(Make(&w.world, 1.0f, kBlendNone, &m).Apply<Depth8>(3, 3, q), PF_Err_NONE);   // overflows to inf
    EXPECT_EQ(q.alpha, 40);
}

// The pixel is finished with the texel that the failing call returned, red 1, and the call's error
// 7 comes back unchanged.
TEST_F(TextureSamplerTest, SamplingErrorIsReturnedWithThePixelCompleted)
{
    TestWorld<Depth8> w(1, 1);
    TextureSampler t = Make(&w.world, 1.0f, kBlendNone);
    t.sampler.sample8 = Failing8;
    PF_Pixel8 p{255, 9, 9, 9};
    EXPECT_EQ(t.Apply<Depth8>(0, 0, p), 7);
    EXPECT_EQ(p.red, 1);
}

TEST_F(TextureSamplerTest, ModeAndWrapSelection)
{
    TestWorld<Depth8> w(1, 1);
    // Mode 22 selects the 16-bit Normal blend, and -2 is not treated as None. Wrap items 3 and 4
    // give repeat and mirror, while items 0 and 5 fall back to none.
    EXPECT_EQ(Make(&w.world, 1.0f, kBlendAlphaAdd).blend8, &BlendAlphaAdd8);
    EXPECT_EQ(Make(&w.world, 1.0f, 22).blend16, &BlendNormal16);
    EXPECT_TRUE(Make(&w.world, 1.0f, kBlendNone).none);
    EXPECT_FALSE(Make(&w.world, 1.0f, -2).none);
    EXPECT_EQ(WrapModeFromPopup(TextureWrapItem(3)), uint32_t(kWrapRepeat));
    EXPECT_EQ(WrapModeFromPopup(TextureWrapItem(4)), uint32_t(kWrapMirror));
    EXPECT_EQ(WrapModeFromPopup(TextureWrapItem(0)), uint32_t(kWrapNone));
    EXPECT_EQ(WrapModeFromPopup(TextureWrapItem(5)), uint32_t(kWrapNone));
}


// The host asked, in order: the positions each texture step took.
std::vector<std::pair<PF_Fixed, PF_Fixed>> g_positions;

// A texel that tells every position apart, recording the position.
template <class Pixel>
PF_Err RecordPosition(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB*, Pixel* out)
{
    // Every sampling call is appended in order. Two code paths match only if they ask for the same
    // positions in the same sequence.
    g_positions.emplace_back(x, y);
    // The texel depends only on the position, hashed so that nearby positions differ. 16-bit
    // channels are kept within 0..32768 by % 32769.
    uint32_t h = uint32_t(x) * 2654435761u ^ (uint32_t(y) + 0x9e3779b9u) * 40503u;
    h ^= h >> 15;
    if constexpr (std::is_same_v<Pixel, PF_Pixel8>)
        *out = PF_Pixel8{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24)};
    else if constexpr (std::is_same_v<Pixel, PF_Pixel16>)
        *out = PF_Pixel16{uint16_t(h % 32769), uint16_t((h >> 7) % 32769),
                          uint16_t((h >> 13) % 32769), uint16_t((h >> 17) % 32769)};
    else
        *out = PF_PixelFloat{float(h % 1000) / 999.0f, float(h >> 22) / 1023.0f,
                             float((h >> 5) % 1000) / 999.0f, float((h >> 12) % 1000) / 999.0f};
    // The call fails with error 9 whenever the low ten bits of the hash are zero, so the error
    // paths of both ways get compared too.
    return (h & 0x3ff) == 0 ? PF_Err(9) : PF_Err_NONE;   // now and then a failure
}

template <class T>
class TextureRowsTest : public ::testing::Test {};
using Depths = ::testing::Types<Depth8, Depth16, DepthFloat>;
TYPED_TEST_SUITE(TextureRowsTest, Depths);

// The texture step along rows as the stroke and the shadow take it (some
// pixels skipped, rows in turn, a row met again) against the step of single
// pixels: the same host calls, pixels and errors, over tables of placements
// (scale, rotation, mirror, far and non-finite positions) and textures (one
// pixel, one row, one column), every wrap and both ways of putting the texel.
TYPED_TEST(TextureRowsTest, RowsOfPixelsTakeTheStepOfSinglePixels)
{
    using Traits = TypeParam;
    using Pixel = typename Traits::Pixel;
    PF_InData in_data{};
    struct Placement {
        double scale_x, scale_y, degrees, x, y;
    };
    // Each placement is scale x, scale y, rotation in degrees and offset. The table covers
    // negative scales that mirror, offsets far outside the texture, a 1e300 scale, a NaN offset
    // and tiny scales with a large rotation.
    const Placement placements[] = {
        {1, 1, 0, 0, 0},       {1, 1, 0, -37.5, 12},  {0.5, 0.5, 0, 3, 3},     {3, 2, 0, -1, -1},
        {-1, 1, 0, 9, 0},      {1, -1, 0, 0, 9},      {1, 1, 90, 4, 4},        {1.3, 1.3, -29, 7.25, 1},
        {1, 1, 0, 1e12, -2e9}, {1e300, 1, 0, 0, 0},   {1, 1, 0, NAN, 0},       {0.001, 0.002, 200, 0, 0},
    };
    // The sizes include a single pixel, a single row and a single column, so each wrap mode meets
    // a length-one axis.
    const std::pair<int, int> sizes[] = {{1, 1}, {7, 1}, {1, 6}, {10, 4}, {64, 64}};
    for (const auto& [tw, th] : sizes) {
        TestWorld<Traits> texture(tw, th);
        for (uint32_t wrap : {kWrapNone, kWrapEdge, kWrapRepeat, kWrapMirror}) {
            for (int32_t blend : {int32_t(kBlendNone), int32_t(kBlendMultiply)}) {
                for (const Placement& p : placements) {
                    LayerSampler sampler;
                    sampler.Init(&in_data, nullptr, &texture.world, wrap);
                    sampler.sample8 = RecordPosition<PF_Pixel8>;
                    sampler.sample16 = RecordPosition<PF_Pixel16>;
                    sampler.sample_float = RecordPosition<PF_PixelFloat>;
                    // This converts degrees to radians using π/180.
                    const double r = p.degrees * 0.017453292519943295;
                    Matrix3x3 m;
                    MakeIdentity3x3(m);
                    // Dividing by the scale makes the matrix map output pixels into texture space,
                    // so a larger scale steps through the texture more slowly.
                    m.m[0][0] = std::cos(r) / p.scale_x;
                    m.m[0][1] = -std::sin(r) / p.scale_y;
                    m.m[1][0] = std::sin(r) / p.scale_x;
                    m.m[1][1] = std::cos(r) / p.scale_y;
                    m.m[2][0] = p.x;
                    m.m[2][1] = p.y;
                    const TextureSampler single(sampler, m, 0.8f, blend);
                    // TextureRows must reproduce exactly what the single-pixel step does: the same
                    // host positions in the same order, the same error, and the same bytes.
                    TextureRows<Traits> rows(single);
                    // The rows include a negative row and a repeated row 3, and row 0 comes back
                    // after row 40. Row state must stay right when a row is met again or rows are
                    // skipped.
                    for (int32_t y : {-2, 0, 1, 3, 3, 40, 0}) {
                        // The step is 1 + (x & 3) % 3, which gives 1, 2 or 3, so some pixels are
                        // skipped. Starting at -15, x goes -15, -13, -12, -11, -9.
                        for (int32_t x = -15; x < 90; x += 1 + (x & 3) % 3) {
                            Pixel a, b;
                            // Filling the whole struct with one byte gives both pixels identical
                            // starting bytes, so memcmp compares them fully. Halving alpha keeps
                            // the drawn pixel from being at that full fill value.
                            std::memset(&a, 0x41, sizeof a);
                            a.alpha = a.alpha / 2;
                            b = a;
                            g_positions.clear();
                            const PF_Err want = single.Apply<Traits>(x, y, a);
                            const auto single_positions = g_positions;
                            g_positions.clear();
                            const PF_Err got = rows.Apply(x, y, b);
                            ASSERT_EQ(g_positions, single_positions)
                                << tw << "x" << th << " wrap " << wrap << " at " << x << "," << y;
                            ASSERT_EQ(got, want);
                            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace Ombrix
