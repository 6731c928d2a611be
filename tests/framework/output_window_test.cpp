// The grid rule and the output window: which grid an effect is computed
// on for a given input, output and layer, and how the output maps onto it.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/render/output_window.h"
#include "host_sdk.h"

namespace Ombrix {
namespace {

// Builds a world from its edges: the origin is at left, top and the size is right - left by bottom
// - top.
PF_EffectWorld Placed(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    PF_EffectWorld w{};
    w.origin_x = left;
    w.origin_y = top;
    w.width = right - left;
    w.height = bottom - top;
    return w;
}

TEST(OutputWindowTest, OneRuleChoosesTheGrid)
{
    const LayerRect layer{0, 0, 100, 80};
    struct Case {
        const char* label;
        PF_EffectWorld input, output;
        LayerRect layer;
        int64_t reach;
        bool keeps_output;
        LayerRect place;
    };
    // Both "another origin" cases use an output the input's size but shifted. With reach 5 the
    // grid is the layer grown to 105x85; with reach 0 it stays at the layer's 100x80. Only when
    // the output holds the input, or the input lies off both layer and output, does the output
    // itself become the grid.
    const Case cases[] = {
        {"whole layer", Placed(0, 0, 100, 80), Placed(0, 0, 100, 80), layer, 9, true, {0, 0, 100, 80}},
        {"output holds the input", Placed(5, 3, 15, 11), Placed(0, 0, 24, 16), layer, 9, true,
         {0, 0, 24, 16}},
        {"a tile", Placed(0, 0, 100, 80), Placed(10, 10, 30, 20), layer, 9, false, {0, 0, 100, 80}},
        {"input with margins past the layer", Placed(-48, -48, 148, 128), Placed(0, 0, 100, 80),
         layer, 9, false, {0, 0, 100, 80}},
        {"input with margins, a tile", Placed(-48, -48, 148, 128), Placed(90, 70, 100, 80), layer,
         9, false, {0, 0, 100, 80}},
        {"the input's size at another origin", Placed(0, 0, 100, 80), Placed(13, 9, 113, 89), layer,
         5, false, {0, 0, 105, 85}},
        {"the same, reaching nothing", Placed(0, 0, 100, 80), Placed(13, 9, 113, 89), layer, 0,
         false, {0, 0, 100, 80}},
        {"an output far from a small layer", Placed(0, 0, 1, 1), Placed(21212, 21212, 21215, 21215),
         {0, 0, 1, 1}, 3, false, {0, 0, 1, 1}},
        {"an input off the layer and the output", Placed(-5000, 53, -4990, 61),
         Placed(100, 50, 124, 66), {0, 0, 0, 0}, 4, true, {100, 50, 124, 66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case passes its own layer rectangle, which differs from the shared one in the last
        // two cases.
        const EffectGrid grid = ChooseEffectGrid(&c.input, &c.output, c.layer, c.reach);
        EXPECT_EQ(grid.keeps_output, c.keeps_output);
        EXPECT_EQ(grid.place.left, c.place.left);
        EXPECT_EQ(grid.place.top, c.place.top);
        EXPECT_EQ(grid.place.right, c.place.right);
        EXPECT_EQ(grid.place.bottom, c.place.bottom);
    }
}

TEST(OutputWindowTest, TheWindowMapsOutputPixelsOntoTheGrid)
{
    const PF_EffectWorld output = Placed(13, 9, 43, 31);
    const OutputWindow window = WindowOnto(LayerRect{-4, 2, 100, 80}, &output);
    // The window's offset is the output's origin minus the grid's: 13 - (-4) = 17 and 9 - 2 = 7.
    EXPECT_EQ(window.x, 17);
    EXPECT_EQ(window.y, 7);
    EXPECT_EQ(window.width, 30);
    EXPECT_EQ(window.height, 22);
    EXPECT_EQ(window.grid_left, -4);
    EXPECT_EQ(window.grid_top, 2);
    // GridX and GridY add that offset: 0 + 17 = 17 and 21 + 7 = 28.
    EXPECT_EQ(window.GridX(0), 17);
    EXPECT_EQ(window.GridY(21), 28);
    // A rectangle of the grid: its output pixels, and their place on the grid.
    const PixelRect cut = window.Cut(PixelRect{10, 20, 40, 60});
    EXPECT_EQ(cut.left, 0);
    EXPECT_EQ(cut.top, 13);
    EXPECT_EQ(cut.right, 23);
    EXPECT_EQ(cut.bottom, 22);
    const PixelRect on_grid = window.CutOnGrid(PixelRect{10, 20, 40, 60});
    EXPECT_EQ(on_grid.left, 17);
    EXPECT_EQ(on_grid.top, 20);
    EXPECT_EQ(on_grid.right, 40);
    EXPECT_EQ(on_grid.bottom, 29);
    // A job's rectangle never reaches past the world it writes, even through
    // a window left as made.
    const PF_EffectWorld small = Placed(0, 0, 10, 8);
    // A default window still clips to the 10x8 world being written, so 30,30 becomes 10,8.
    const PixelRect job = OutputWindow{}.CutFor(PixelRect{2, 3, 30, 30}, &small);
    EXPECT_EQ(job.left, 2);
    EXPECT_EQ(job.top, 3);
    EXPECT_EQ(job.right, 10);
    EXPECT_EQ(job.bottom, 8);
    // With no world there is nothing to write, so the cut is empty.
    EXPECT_TRUE(window.CutFor(PixelRect{10, 20, 40, 60}, nullptr).Empty());
    // Far from the output: empty, not inverted.
    const PixelRect missed = window.Cut(PixelRect{200, 200, 300, 300});
    EXPECT_TRUE(missed.Empty());
    EXPECT_LE(missed.left, missed.right);
    EXPECT_LE(missed.top, missed.bottom);
}

TEST(OutputWindowTest, ReachIsBoundedAndDefinedForAnyDistance)
{
    // Zero, negative and NaN distances all give 1. Finite positive ones give, for example, 5 for
    // 2.2 and 6 for 4.0, and anything huge or infinite is capped at 2^31.
    EXPECT_EQ(ReachOf(0.0), 1);
    EXPECT_EQ(ReachOf(-3.0), 1);
    EXPECT_EQ(ReachOf(double(NAN)), 1);
    EXPECT_EQ(ReachOf(2.2), 5);
    EXPECT_EQ(ReachOf(4.0), 6);
    EXPECT_EQ(ReachOf(1e300), int64_t(1) << 31);
    EXPECT_EQ(ReachOf(INFINITY), int64_t(1) << 31);
}

}  // namespace
}  // namespace Ombrix
