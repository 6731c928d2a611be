/*
 * Drives the world helpers against a FakeHost whose copy and fill callbacks are replaced by
 * recorders writing into g_copies and g_fills. The checks are that copy rectangles are clipped to
 * both worlds, that nothing is written into a world without pixels, and that a checked-out layer
 * is checked in once, after the last SharedWorld sharing it goes. The fixture installs the
 * recorders and empties both lists before each test, so every count is that test's own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fake_host.h"
#include "framework/pixels/worlds.h"
#include "test_world.h"

namespace Ombrix {
namespace {

using testing::FakeHost;
using testing::TestWorld;

// whole is true when the helper passed no source rectangle, which means a copy of the whole world.
struct CopyCall {
    bool whole;
    PF_Rect src, dst;
};
std::vector<CopyCall> g_copies;
std::vector<PF_Pixel8> g_fills;

// A null rectangle is recorded as an empty PF_Rect, with whole set.
PF_Err Copy(PF_ProgPtr, PF_EffectWorld*, PF_EffectWorld*, PF_Rect* s, PF_Rect* d)
{
    g_copies.push_back({s == nullptr, s ? *s : PF_Rect{}, d ? *d : PF_Rect{}});
    return PF_Err_NONE;
}
PF_Err Fill(PF_ProgPtr, const PF_Pixel8* color, const PF_Rect* rect, PF_EffectWorld*)
{
    // Every fill is expected to cover the whole world, never a rectangle.
    EXPECT_EQ(rect, nullptr);
    g_fills.push_back(*color);
    return PF_Err_NONE;
}

class WorldsTest : public ::testing::Test {
protected:
    WorldsTest()
    {
        host.utils.copy = Copy;
        host.utils.fill = Fill;
        g_copies.clear();
        g_fills.clear();
    }
    FakeHost host;
};

struct ClipCase {
    PixelRect src, dst;
    bool any;
    PixelRect want_src, want_dst;
};

// For case 2 both rectangles are 10 by 7; the destination is cut by 3 on the left and 1 on the top
// to fit its world, and the source moves by the same amounts, from {5, 2} to {8, 3}.
TEST_F(WorldsTest, CopyRectanglesAreClippedToBothWorlds)
{
    TestWorld<Depth8> src(20, 10), dst(8, 8);
    const ClipCase cases[] = {
        // Same size: cut together, keeping correspondence.
        {{0, 0, 20, 10}, {0, 0, 20, 10}, true, {0, 0, 8, 8}, {0, 0, 8, 8}},
        {{5, 2, 15, 9}, {-3, -1, 7, 6}, true, {8, 3, 15, 9}, {0, 0, 7, 6}},
        {{-4, 0, 4, 4}, {2, 2, 10, 6}, true, {0, 0, 2, 4}, {6, 2, 8, 6}},
        {{0, 0, 4, 4}, {8, 8, 12, 12}, false, {}, {}},
        {{3, 3, 3, 9}, {0, 0, 0, 6}, false, {}, {}},
        // Different sizes: each kept in its own world.
        {{-2, -2, 30, 30}, {1, 1, 4, 4}, true, {0, 0, 20, 10}, {1, 1, 4, 4}},
    };
    for (const ClipCase& c : cases) {
        // Cleared for each case, so the size check counts only this case's call.
        g_copies.clear();
        EXPECT_EQ(CopyWorldRect(&host.in_data, &src.world, &dst.world, c.src, c.dst), PF_Err_NONE);
        ASSERT_EQ(g_copies.size(), c.any ? 1u : 0u);
        if (!c.any) continue;
        const CopyCall& call = g_copies[0];
        EXPECT_FALSE(call.whole);
        EXPECT_EQ(call.src.left, c.want_src.left);
        EXPECT_EQ(call.src.top, c.want_src.top);
        EXPECT_EQ(call.src.right, c.want_src.right);
        EXPECT_EQ(call.src.bottom, c.want_src.bottom);
        EXPECT_EQ(call.dst.left, c.want_dst.left);
        EXPECT_EQ(call.dst.top, c.want_dst.top);
        EXPECT_EQ(call.dst.right, c.want_dst.right);
        EXPECT_EQ(call.dst.bottom, c.want_dst.bottom);
    }
}

TEST_F(WorldsTest, NothingIsWrittenIntoAWorldWithoutPixels)
{
    TestWorld<Depth8> a(4, 4), b(4, 4);
    // b keeps its size but has no pixels; none holds no world at all.
    b.world.data = nullptr;
    auto holder_a = std::make_shared<WorldHolder>(&a.world);
    auto holder_b = std::make_shared<WorldHolder>(&b.world);
    const SharedWorld wa(holder_a), wb(holder_b), none;
    EXPECT_EQ(CopySharedWorld(&host.in_data, wa, wb), PF_Err_NONE);
    EXPECT_EQ(CopySharedWorld(&host.in_data, wa, none), PF_Err_NONE);
    EXPECT_EQ(CopySharedWorldRect(&host.in_data, wb, wa, {0, 0, 2, 2}, {0, 0, 2, 2}), PF_Err_NONE);
    EXPECT_EQ(FillSharedWorld(&host.in_data, wb, ArgbColor{1, 1, 1, 1}), PF_Err_NONE);
    EXPECT_TRUE(g_copies.empty());
    EXPECT_TRUE(g_fills.empty());

    // Copying a world onto itself still issues one whole-world copy.
    EXPECT_EQ(CopySharedWorld(&host.in_data, wa, wa), PF_Err_NONE);
    ASSERT_EQ(g_copies.size(), 1u);
    EXPECT_TRUE(g_copies[0].whole);
    // ArgbColor is {alpha, red, green, blue}; 0.5 red becomes 128 and the out-of-range 2.0 blue is
    // clamped to 255.
    EXPECT_EQ(FillSharedWorld(&host.in_data, wa, ArgbColor{1.0f, 0.5f, 0.0f, 2.0f}), PF_Err_NONE);
    ASSERT_EQ(g_fills.size(), 1u);
    EXPECT_EQ(g_fills[0].alpha, 255);
    EXPECT_EQ(g_fills[0].red, 128);
    EXPECT_EQ(g_fills[0].green, 0);
    EXPECT_EQ(g_fills[0].blue, 255);
}

TEST_F(WorldsTest, LayerCheckoutIsCheckedInWithOrWithoutPixels)
{
    TestWorld<Depth8> layer(3, 3);
    for (bool has_pixels : {true, false}) {
        host.checkouts = host.checkins = 0;
        // Without pixels, the checkout still succeeds, so the layer must still be checked in.
        host.checkout = [&](PF_ParamIndex, PF_ParamDef* def) {
            def->u.ld.data = reinterpret_cast<PF_PixelPtr>(has_pixels ? layer.world.data : nullptr);
            return PF_Err_NONE;
        };
        {
            SharedWorld out;
            ASSERT_EQ(CheckoutLayerParam(&host.in_data, nullptr, 2, A_Time{0, 3000}, out),
                      PF_Err_NONE);
            EXPECT_TRUE(out);
            EXPECT_EQ(out.world() != nullptr, has_pixels);
            // The copy shares the checkout, so the checkin happens only when the copy leaves the
            // block.
            SharedWorld copy = out;
            out.Reset();
            EXPECT_EQ(host.checkins, 0);   // still held by the copy
        }
        EXPECT_EQ(host.checkouts, 1);
        EXPECT_EQ(host.checkins, 1);
    }
}

TEST_F(WorldsTest, FailedLayerCheckoutKeepsWhatWasHeld)
{
    TestWorld<Depth8> previous(2, 2);
    SharedWorld out(std::make_shared<WorldHolder>(&previous.world));
    // A failed checkout must leave out holding the previous world and must check nothing in.
    host.checkout = [](PF_ParamIndex, PF_ParamDef*) { return PF_Err_OUT_OF_MEMORY; };
    EXPECT_EQ(CheckoutLayerParam(&host.in_data, nullptr, 2, A_Time{0, 3000}, out),
              PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(out.world(), &previous.world);
    EXPECT_EQ(host.checkins, 0);
}

}  // namespace
}  // namespace Ombrix
