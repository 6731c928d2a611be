// Blend mode to transfer mode, the three blending popups, and the arguments
// the composites hand to the host's transfer_rect.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pixelops/transfer_compositing.h"

namespace Ombrix {
namespace {

// Blend indices map to host transfer modes: -1 to none, 0 to in front, 1 to dissolve, and the rest
// by table. Every index outside the list, including the int32 extremes, must take the Normal
// result.
TEST(TransferMode, TableAndRange)
{
    struct Case {
        int32_t blend;
        PF_TransferMode xfer;
    };
    const Case cases[] = {
        {-1, PF_Xfer_NONE}, {0, PF_Xfer_IN_FRONT}, {1, PF_Xfer_DISSOLVE}, {8, 27}, {9, 28},
        {12, 26}, {13, 25}, {17, 22}, {18, 30}, {19, 24}, {20, 29}, {21, 23}, {25, 34},
        {26, 12}, {27, 15}, {28, 17}, {31, 20},
        // Out of range composites as Normal.
        {32, PF_Xfer_IN_FRONT}, {-2, PF_Xfer_IN_FRONT}, {INT32_MIN, 2}, {INT32_MAX, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(TransferModeOf(c.blend), c.xfer) << c.blend;
    // BlendIndexToTransferMode is a separate mapping; only its two ends, 0 and 32, are pinned
    // here.
    EXPECT_EQ(BlendIndexToTransferMode(0), PF_Xfer_NONE);
    EXPECT_EQ(BlendIndexToTransferMode(32), PF_Xfer_MULTIPLY_NOT_ALPHA_LUMA);
}

// Splits on '|' and keeps empty pieces. A string with no bar gives one item, because substr with
// npos - start takes the rest.
std::vector<std::string> Split(const std::string& items)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t bar = items.find('|', start);
        out.push_back(items.substr(start, bar - start));
        if (bar == std::string::npos) return out;
        start = bar + 1;
    }
}

// Each popup's items by text: the blend mode the text stands for, written
// out by hand from the mode list; a separator goes with the item after it.
int32_t ModeOfItemText(const std::string& text)
{
    // Item text maps back to a blend index by hand. Unknown text fails the test non-fatally and
    // returns 999, which no map gives.
    static const struct {
        const char* text;
        int32_t mode;
    } kModes[] = {
        {"None", -1}, {"Normal", 0}, {"Darken", 10}, {"Multiply", 3}, {"Linear Burn", 18},
        {"Color Burn", 9}, {"Classic Color Burn", 19}, {"Add", 2}, {"Lighten", 11},
        {"Screen", 4}, {"Linear Dodge", 20}, {"Color Dodge", 8}, {"Classic Color Dodge", 21},
        {"Overlay", 5}, {"Soft Light", 6}, {"Hard Light", 7}, {"Linear Light", 22},
        {"Vivid Light", 23}, {"Pin Light", 24}, {"Hard Mix", 25}, {"Difference", 12},
        {"Classic Difference", 26}, {"Exclusion", 13}, {"Hue", 14}, {"Saturation", 15},
        {"Color", 27}, {"Luminosity", 16},
    };
    for (const auto& m : kModes)
        if (text == m.text) return m.mode;
    ADD_FAILURE() << "unknown item " << text;
    return 999;
}

// Items are numbered from 1. A separator "(-" expects the mode of the item after it. With the
// flag, the separator at the second position expects Normal instead.
void ExpectPopup(const char* list, size_t count, int32_t (*map)(int32_t), bool separator_is_normal)
{
    const std::vector<std::string> items = Split(list);
    ASSERT_EQ(items.size(), count);
    for (size_t i = 0; i < items.size(); ++i) {
        const int32_t item = int32_t(i + 1);
        std::string text = items[i];
        if (text == "(-") text = (separator_is_normal && i == 1) ? "Normal" : items[i + 1];
        EXPECT_EQ(map(item), ModeOfItemText(text)) << list << " item " << item;
    }
    // Items outside the list composite as Normal.
    EXPECT_EQ(map(0), 0);
    EXPECT_EQ(map(int32_t(count) + 1), 0);
    EXPECT_EQ(map(-5), 0);
    EXPECT_EQ(map(-1), 0);
    EXPECT_EQ(map(std::numeric_limits<int32_t>::min()), 0);
    EXPECT_EQ(map(std::numeric_limits<int32_t>::max()), 0);
}

TEST(BlendPopups, EveryItemMapsToItsMode)
{
    // The counts include the separator items.
    ExpectPopup(kPatternBlendItems, 33, PatternBlendItemToIndex, true);
    ExpectPopup(kCompositeBlendItems, 31, CompositeBlendItemToIndex, false);
    ExpectPopup(kGradientBlendItems, 32, BlendItemToIndex, false);
    // rfind with position 0 returning 0 means the list starts with that prefix.
    EXPECT_EQ(std::string(kPatternBlendItems).rfind("None|(-|Normal|(-|Darken|Multiply", 0), 0u);
    EXPECT_EQ(std::string(kCompositeBlendItems).rfind("Normal|(-|Darken|Multiply", 0), 0u);
    // The "Classic" items reach the host's older modes.
    EXPECT_EQ(TransferModeOf(PatternBlendItemToIndex(27)), PF_Xfer_DIFFERENCE);
    EXPECT_EQ(TransferModeOf(PatternBlendItemToIndex(26)), PF_Xfer_DIFFERENCE2);
}

TEST(CompositeMode, Opacity)
{
    struct Case {
        double opacity;
        int eight, deep;
    };
    // Opacity is clamped to 0..1, and NaN gives 0. The 8-bit value truncates: 0.5 × 255 = 127.5
    // gives 127. The 16-bit value uses 32768, so 0.5 gives 16384.
    const Case cases[] = {{1.0, 255, 32768}, {0.5, 127, 16384}, {0.0, 0, 0},
                          {2.0, 255, 32768}, {-1.0, 0, 0},      {std::nan(""), 0, 0},
                          {1e300, 255, 32768}};
    for (const Case& c : cases) {
        // Blend index 3 gives the multiply transfer mode, and the last argument true comes back as
        // rgb_only 1.
        const PF_CompositeMode m = MakeCompositeMode(3, c.opacity, true);
        EXPECT_EQ(m.xfer, PF_Xfer_MULTIPLY);
        EXPECT_EQ(m.rand_seed, 0);
        EXPECT_EQ(int(m.opacity), c.eight) << c.opacity;
        EXPECT_EQ(int(m.opacitySu), c.deep) << c.opacity;
        EXPECT_EQ(m.rgb_only, 1);
    }
}

// A host that records the transfer_rect call.
struct Recorded {
    int calls = 0;
    PF_Quality quality = -1;
    PF_ModeFlags flags = -1;
    PF_Field field = -1;
    PF_Rect rect{};
    const PF_EffectWorld* src = nullptr;
    PF_CompositeMode mode{};
    const PF_MaskWorld* mask = reinterpret_cast<const PF_MaskWorld*>(1);
    A_long x = 0, y = 0;
    PF_EffectWorld* dst = nullptr;
    PF_Err answer = PF_Err_NONE;
};
// Kept global because the host callback is a plain function with no user data to carry a recorder.
Recorded g_rec;

PF_Err RecordTransfer(PF_ProgPtr, PF_Quality q, PF_ModeFlags f, PF_Field fld, const PF_Rect* r,
                      const PF_EffectWorld* src, const PF_CompositeMode* m, const PF_MaskWorld* mask,
                      A_long x, A_long y, PF_EffectWorld* dst)
{
    ++g_rec.calls;
    g_rec.quality = q;
    g_rec.flags = f;
    g_rec.field = fld;
    // The rectangle and mode are copied by value, so checks can run after the call has returned.
    g_rec.rect = *r;
    g_rec.src = src;
    g_rec.mode = *m;
    g_rec.mask = mask;
    g_rec.x = x;
    g_rec.y = y;
    g_rec.dst = dst;
    return g_rec.answer;
}

class CompositeCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from a fresh recorder, and transfer_rect is routed to RecordTransfer.
        // The source is 20 x 10 and the destination 30 x 40.
        g_rec = Recorded{};
        utils.transfer_rect = RecordTransfer;
        in_data.utils = &utils;
        src_world = MakeWorld(20, 10);
        dst_world = MakeWorld(30, 40);
        src = SharedWorld(std::make_shared<WorldHolder>(&src_world));
        dst = SharedWorld(std::make_shared<WorldHolder>(&dst_world));
    }
    PF_EffectWorld MakeWorld(int w, int h)
    {
        PF_EffectWorld world{};
        world.width = w;
        world.height = h;
        world.rowbytes = w * 4;
        // Non-null data keeps the composites from treating these worlds as missing. Setting it to
        // null is how the last test makes a world count as missing.
        world.data = reinterpret_cast<PF_PixelPtr>(&pixels);   // never touched by the recording host
        return world;
    }

    int pixels = 0;
    PF_UtilCallbacks utils{};
    PF_InData in_data{};
    PF_EffectWorld src_world{}, dst_world{};
    SharedWorld src, dst;
};

TEST_F(CompositeCall, PassesTheArguments)
{
    g_rec.answer = 1234;
    const PixelRect rect{2, 3, 12, 9};
    // Blend 12 gives the DIFFERENCE2 transfer mode, opacity 0.5 gives 127 and 16384, and the
    // host's return of 1234 is passed straight back to the caller.
    EXPECT_EQ(CompositeWithTransferMode(&in_data, src, dst, &rect, 5, 7, 12, 0.5, true), 1234);
    EXPECT_EQ(g_rec.calls, 1);
    EXPECT_EQ(g_rec.quality, PF_Quality_HI);
    EXPECT_EQ(g_rec.flags, PF_MF_Alpha_STRAIGHT);
    EXPECT_EQ(g_rec.field, PF_Field_FRAME);
    EXPECT_EQ(g_rec.rect.left, 2);
    EXPECT_EQ(g_rec.rect.top, 3);
    EXPECT_EQ(g_rec.rect.right, 12);
    EXPECT_EQ(g_rec.rect.bottom, 9);
    EXPECT_EQ(g_rec.src, &src_world);
    EXPECT_EQ(g_rec.dst, &dst_world);
    EXPECT_EQ(g_rec.mask, nullptr);
    EXPECT_EQ(g_rec.x, 5);
    EXPECT_EQ(g_rec.y, 7);
    EXPECT_EQ(g_rec.mode.xfer, PF_Xfer_DIFFERENCE2);
    EXPECT_EQ(g_rec.mode.opacity, 127);
    EXPECT_EQ(g_rec.mode.opacitySu, 16384);
    EXPECT_EQ(g_rec.mode.rgb_only, 1);
}

TEST_F(CompositeCall, RectangleIsCutToBothWorlds)
{
    // Starts left of the source and lands above the destination; the right
    // end runs past the source.
    const PixelRect rect{-3, 0, 25, 10};
    // Trace of the clipping: left -3 moves to 0, so x becomes 4 + 3 = 7. The destination row -2
    // lies above the world, so top rises from 0 to 2 and y becomes 0. Right is cut from 25 to the
    // source width of 20.
    ASSERT_EQ(CompositeWithTransferMode(&in_data, src, dst, &rect, 4, -2, 0, 1.0, false), 0);
    EXPECT_EQ(g_rec.rect.left, 0);
    EXPECT_EQ(g_rec.rect.top, 2);
    EXPECT_EQ(g_rec.rect.right, 20);
    EXPECT_EQ(g_rec.rect.bottom, 10);
    EXPECT_EQ(g_rec.x, 7);
    EXPECT_EQ(g_rec.y, 0);
    // Landing wholly outside the destination leaves nothing: an empty rectangle.
    const PixelRect inside{0, 0, 5, 5};
    // At x = 30 the rectangle starts on the destination's right edge. The host is still called,
    // with left, right and bottom all at 0.
    ASSERT_EQ(CompositeWithTransferMode(&in_data, src, dst, &inside, 30, 0, 0, 1.0, false), 0);
    EXPECT_EQ(g_rec.rect.left, 0);
    EXPECT_EQ(g_rec.rect.right, 0);
    EXPECT_EQ(g_rec.rect.bottom, 0);
}

TEST_F(CompositeCall, WholeWorld)
{
    // The rectangle is the whole 20 x 10 source at offset (0, 0). Blend 27 gives the colour mode
    // at full opacity, and rgb_only is 0 because the whole-world composite sets it off.
    ASSERT_EQ(CompositeWholeWorld(&in_data, src, dst, 27), 0);
    EXPECT_EQ(g_rec.rect.right, 20);
    EXPECT_EQ(g_rec.rect.bottom, 10);
    EXPECT_EQ(g_rec.x, 0);
    EXPECT_EQ(g_rec.y, 0);
    EXPECT_EQ(g_rec.mode.xfer, PF_Xfer_COLOR);
    EXPECT_EQ(g_rec.mode.opacity, 255);
    EXPECT_EQ(g_rec.mode.opacitySu, 32768);
    EXPECT_EQ(g_rec.mode.rgb_only, 0);

    // A zero-size source still returns success and hands the host an empty rectangle.
    src_world.width = src_world.height = 0;
    ASSERT_EQ(CompositeWholeWorld(&in_data, src, dst, 0), 0);
    EXPECT_EQ(g_rec.rect.left, 0);
    EXPECT_EQ(g_rec.rect.top, 0);
    EXPECT_EQ(g_rec.rect.right, 0);
    EXPECT_EQ(g_rec.rect.bottom, 0);
}

TEST_F(CompositeCall, MissingWorldAsksNothingOfTheHost)
{
    const PixelRect rect{0, 0, 1, 1};
    // An empty SharedWorld, a world whose data is null, or a null-data destination with no
    // rectangle each give BAD_CALLBACK_PARAM before the host is asked.
    EXPECT_EQ(CompositeWithTransferMode(&in_data, SharedWorld(), dst, &rect, 0, 0, 0, 1, false),
              PF_Err_BAD_CALLBACK_PARAM);
    src_world.data = nullptr;
    EXPECT_EQ(CompositeWholeWorld(&in_data, src, dst, 0), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(CompositeWithTransferMode(&in_data, dst, src, nullptr, 0, 0, 0, 1, false),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(g_rec.calls, 0);
}

}  // namespace
}  // namespace Ombrix
