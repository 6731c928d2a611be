// The stroke's render body driven directly over a small fake host: how the
// parameters reach the picture (size and downsampling, Stroke Only, the
// modes), the source's alignment with the output, the Alt Source, and
// defined results for values no slider gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "stroke_fake_host.h"
#include "stroke_params.h"
#include "stroke_render.h"

namespace Ombrix {
namespace {

using namespace StrokeTest;
using namespace Stroke;

template <class Traits>
typename Traits::Pixel& At(PF_EffectWorld* w, int x, int y)
{
    return RowOf<Traits>(w, y)[x];
}

// An opaque rectangle of colour (r, g, b) in 0..1 into world.
template <class Traits>
void PaintRect(PF_EffectWorld* w, int x0, int y0, int x1, int y1, float r, float g, float b)
{
    typename Traits::Pixel p;
    Traits::FromColor(ArgbColor{1, r, g, b}, p);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) At<Traits>(w, x, y) = p;
}

bool SameWorlds(const PF_EffectWorld* a, const PF_EffectWorld* b, std::size_t pixel_bytes)
{
    if (a->width != b->width || a->height != b->height) return false;
    for (int y = 0; y < a->height; ++y)
        if (std::memcmp(reinterpret_cast<const char*>(a->data) + intptr_t(y) * a->rowbytes,
                        reinterpret_cast<const char*>(b->data) + intptr_t(y) * b->rowbytes,
                        std::size_t(a->width) * pixel_bytes) != 0)
            return false;
    return true;
}

class StrokeRenderTest : public ::testing::Test {
protected:
    // Renders records over input into a new output of the given size (the
    // input's by default); returns the render's result.
    PF_Err Render(FakeRenderHost& host, PF_EffectWorld* input, PF_EffectWorld* output,
                  const std::vector<ParamValue>& records, double dsx = 1, double dsy = 1)
    {
        PF_Err err;
        {
            auto context = host.Context(input, output, records.data(), dsx, dsy);
            err = RenderStroke(*context);
        }
        EXPECT_EQ(host.checkins, host.checkouts) << "a layer was not checked in";
        EXPECT_EQ(host.worlds_alive, 0) << "a world was not disposed";
        return err;
    }

    static std::vector<ParamValue> Records(int mode, double size)
    {
        std::vector<ParamValue> r = DefaultStrokeRecords();
        r[kRecMode].value.i = mode;
        r[kRecSize].value.d = size;
        return r;
    }
};

// Size 6 at half resolution is Size 3 at full: only the horizontal factor
// scales the size (the vertical one plays no part).
TEST_F(StrokeRenderTest, HalfResolutionSizeSixEqualsFullSizeThree)
{
    for (int mode : {1, 2}) {
        FakeRenderHost host(kDepth8);
        PF_EffectWorld* input = host.NewLentWorld(40, 30);
        PaintRect<Depth8>(input, 12, 9, 25, 20, 0.2f, 0.7f, 0.4f);
        At<Depth8>(input, 26, 21).alpha = 90;   // a soft corner for the translucent mode
        PF_EffectWorld* half = host.NewLentWorld(40, 30);
        PF_EffectWorld* full = host.NewLentWorld(40, 30);
        std::vector<ParamValue> six = Records(mode, 6);
        std::vector<ParamValue> three = Records(mode, 3);
        six[kRecTranslucentMode].value.i = three[kRecTranslucentMode].value.i = 3;
        ASSERT_EQ(Render(host, input, half, six, 0.5, 0.25), PF_Err_NONE);
        ASSERT_EQ(Render(host, input, full, three, 1, 1), PF_Err_NONE);
        EXPECT_TRUE(SameWorlds(half, full, host.PixelBytes())) << "mode " << mode;
        EXPECT_EQ(At<Depth8>(full, 10, 14).red, 255);   // the stroke is there at all
    }
}

// Stroke Only: the layer's silhouette grown by Size, in the stroke's colour;
// off, the layer in front of its stroke.
TEST_F(StrokeRenderTest, StrokeOnlyShowsTheGrownSilhouette)
{
    FakeRenderHost host(kDepth16);
    PF_EffectWorld* input = host.NewLentWorld(20, 20);
    PaintRect<Depth16>(input, 8, 8, 12, 12, 0, 0, 1);
    std::vector<ParamValue> records = Records(1, 2);
    records[kRecStrokeOnly].value.b = 1;
    PF_EffectWorld* only = host.NewLentWorld(20, 20);
    ASSERT_EQ(Render(host, input, only, records), PF_Err_NONE);
    EXPECT_EQ(At<Depth16>(only, 9, 9).alpha, 32768);
    EXPECT_EQ(At<Depth16>(only, 9, 9).red, 32768);   // red, not the layer's blue
    EXPECT_EQ(At<Depth16>(only, 9, 9).blue, 0);
    EXPECT_EQ(At<Depth16>(only, 6, 9).red, 32768);
    EXPECT_EQ(At<Depth16>(only, 4, 9).alpha, 0);

    records[kRecStrokeOnly].value.b = 0;
    PF_EffectWorld* both = host.NewLentWorld(20, 20);
    ASSERT_EQ(Render(host, input, both, records), PF_Err_NONE);
    EXPECT_EQ(At<Depth16>(both, 9, 9).blue, 32768);
    EXPECT_EQ(At<Depth16>(both, 6, 9).red, 32768);
}

// No stroke: the output is the layer (or nothing under Stroke Only).
TEST_F(StrokeRenderTest, NoSizeLeavesTheLayer)
{
    for (double size : {0.0, 1e-7, -4.0, double(NAN)}) {
        FakeRenderHost host(kDepthFloat);
        PF_EffectWorld* input = host.NewLentWorld(9, 9);
        PaintRect<DepthFloat>(input, 3, 3, 6, 6, 0.5f, 0.5f, 0.5f);
        PF_EffectWorld* output = host.NewLentWorld(9, 9);
        ASSERT_EQ(Render(host, input, output, Records(1, size)), PF_Err_NONE);
        EXPECT_TRUE(SameWorlds(input, output, host.PixelBytes())) << "size " << size;
    }
}

// An input smaller than the output lies where its origin says; the stroke
// is computed around it there. An input that lies wholly outside gives an
// empty output and no stroke.
TEST_F(StrokeRenderTest, InputIsAlignedWithTheOutput)
{
    FakeRenderHost host(kDepth8);
    PF_EffectWorld* input = host.NewLentWorld(10, 8, 105, 53);
    PaintRect<Depth8>(input, 4, 3, 6, 5, 1, 1, 1);
    PF_EffectWorld* output = host.NewLentWorld(24, 16, 100, 50);
    ASSERT_EQ(Render(host, input, output, Records(1, 2)), PF_Err_NONE);
    EXPECT_EQ(At<Depth8>(output, 9, 6).green, 255);   // the layer, moved by (5, 3)
    EXPECT_EQ(At<Depth8>(output, 8, 6).red, 255);     // its stroke beside it
    EXPECT_EQ(At<Depth8>(output, 8, 6).green, 0);
    EXPECT_EQ(At<Depth8>(output, 6, 6).alpha, 0);

    PF_EffectWorld* far = host.NewLentWorld(10, 8, -5000, 53);
    PaintRect<Depth8>(far, 0, 0, 10, 8, 1, 1, 1);
    PF_EffectWorld* empty = host.NewLentWorld(24, 16, 100, 50);
    ASSERT_EQ(Render(host, far, empty, Records(1, 2)), PF_Err_NONE);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(At<Depth8>(empty, x, y).alpha, 0);
}

// A float world that comes back without pixels ends the render.
TEST_F(StrokeRenderTest, MissingFloatWorldEndsTheRender)
{
    FakeRenderHost host(kDepthFloat);
    host.float_world_suite_missing = true;
    PF_EffectWorld* input = host.NewLentWorld(10, 8);
    PF_EffectWorld* output = host.NewLentWorld(12, 8);
    EXPECT_EQ(Render(host, input, output, Records(1, 2)), PF_Err_BAD_CALLBACK_PARAM);
}

// The Alt Source changes what the stroke is computed from, not what the
// output shows of the layer; one of another size is taken at its own scale,
// from the top left, cut to the output.
TEST_F(StrokeRenderTest, AltSourceShapesTheStroke)
{
    for (int alt_width : {20, 7}) {
        FakeRenderHost host(kDepth8);
        PF_EffectWorld* input = host.NewLentWorld(20, 10);
        PaintRect<Depth8>(input, 14, 4, 16, 6, 0, 0, 1);
        PF_EffectWorld* alt = host.NewLentWorld(alt_width, alt_width == 20 ? 10 : 40);
        PaintRect<Depth8>(alt, 3, 4, 5, 6, 1, 1, 1);
        host.SetLayer(int32_t(kStrokeParamTable[kRecAltSource].host_index), alt);
        PF_EffectWorld* output = host.NewLentWorld(20, 10);
        ASSERT_EQ(Render(host, input, output, Records(1, 1)), PF_Err_NONE);
        EXPECT_EQ(At<Depth8>(output, 14, 4).blue, 255);   // the layer itself
        EXPECT_EQ(At<Depth8>(output, 13, 4).alpha, 0);    // no stroke around it
        EXPECT_EQ(At<Depth8>(output, 3, 4).red, 255);     // the stroke of the Alt Source
        EXPECT_EQ(At<Depth8>(output, 2, 4).red, 255);
        EXPECT_EQ(host.checkouts_with_pixels, 1);
    }
}

// Values no slider gives render something defined: no crash, no error, no
// write outside the output, no float pixel that is not a number where the
// stroke is drawn from a finite colour.
TEST_F(StrokeRenderTest, ExtremeValuesGiveDefinedResults)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int record;
        double value;   // doubles, or integers for popups and integer sliders
    };
    const Case cases[] = {
        {kRecSize, 1e300},          {kRecSize, inf},          {kRecSize, 3e9},
        {kRecThreshold, double(NAN)}, {kRecThreshold, -50},   {kRecThreshold, 1e9},
        {kRecOpacity, double(NAN)}, {kRecOpacity, 1e9},       {kRecColorType, 0},
        {kRecColorType, 99},        {kRecColorType, 3},       {kRecMode, 0},
        {kRecMode, 7},              {kRecTranslucentMode, 0}, {kRecTranslucentMode, 9},
        {kRecNeighbor, 2147483647}, {kRecNeighbor, -5},       {kRecTranslucentThreshold, double(NAN)},
        {kRecTranslucentThresholdSoftness, double(NAN)},      {kRecTranslucentThresholdSoftness, -1e30},
        {kRecCriterialOpacity, double(NAN)},
    };
    for (const Case& c : cases) {
        for (int translucent_mode : {1, 2, 3}) {
            SCOPED_TRACE(::testing::Message() << "record " << c.record << " = " << c.value
                                              << ", translucent mode " << translucent_mode);
            FakeRenderHost host(kDepthFloat);
            PF_EffectWorld* input = host.NewLentWorld(16, 12);
            PaintRect<DepthFloat>(input, 5, 4, 9, 8, 0.3f, 0.6f, 0.9f);
            At<DepthFloat>(input, 9, 5).alpha = 0.4f;
            std::vector<ParamValue> records = Records(2, 3);
            records[kRecTranslucentMode].value.i = translucent_mode;
            records[kRecCriterialOpacity].value.d = 60;
            if (c.record == kRecColorType || c.record == kRecMode || c.record == kRecTranslucentMode ||
                c.record == kRecNeighbor)
                records[c.record].value.i = int32_t(c.value);
            else
                records[c.record].value.d = c.value;
            PF_EffectWorld* output = host.NewLentWorld(16, 12);
            ASSERT_EQ(Render(host, input, output, records), PF_Err_NONE);
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 16; ++x) {
                    const PF_PixelFloat& p = At<DepthFloat>(output, x, y);
                    ASSERT_TRUE(p.alpha >= 0.0f && p.alpha <= 1.0f) << x << ", " << y;
                    if (c.record != kRecOpacity) {
                        ASSERT_FALSE(std::isnan(p.red)) << x << ", " << y;
                    }
                }
        }
    }
}

TEST(StrokeRampCountTest, RoundsTheSizeAndStaysBounded)
{
    EXPECT_EQ(StrokeRampCount(0.4f), 0);
    EXPECT_EQ(StrokeRampCount(2.5f), 3);
    EXPECT_EQ(StrokeRampCount(10000.0f), 10000);
    EXPECT_EQ(StrokeRampCount(1e30f), 10000);
    EXPECT_EQ(StrokeRampCount(INFINITY), 10000);
}

}  // namespace
}  // namespace Ombrix
