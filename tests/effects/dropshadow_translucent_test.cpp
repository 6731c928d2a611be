// OmbrixDropShadow's Mode Translucent: the shadow weakened over the layer's
// own pixels against the Constant, Parts and Neighbor criteria and merged by
// alpha addition. An opaque "Alt Source" casts a full shadow everywhere, so
// that each output alpha is the criterion's weakening alone.
#include "dropshadow_fixture.h"

namespace dropshadow_test {
namespace {

class DropShadowTranslucentTest : public DropShadowHostTest {
protected:
    // Shadow Only over transparency: each output alpha is the weakened
    // shadow alpha itself.
    void FullShadowOver(const Image& layer, int translucent_mode)
    {
        fx().SetInputLayer(layer);
        fx().SetValue(kAltSource, Value::Layer(BlockLayer(layer.width(), layer.height(), 0, 0,
                                                          layer.width(), layer.height())));
        Set(kMode, 2);
        Set(kTranslucentMode, translucent_mode);
        Set(kShadowOnly, 1);
        Set(kDistance, 0);
    }
};

Image Row(std::initializer_list<uint8_t> alphas)
{
    Image image(int(alphas.size()), 3, Depth::k8);
    int x = 0;
    for (const uint8_t a : alphas) {
        for (int y = 0; y < 3; ++y) image.at<PF_Pixel8>(x, y) = PF_Pixel8{a, 0, 0, 255};
        ++x;
    }
    return image;
}

// Constant 100 %: an opaque layer pixel gets no shadow, alpha 51 keeps 80 %,
// a transparent pixel all of it. Constant 0 leaves no shadow over the layer
// (nothing is divided by 0).
TEST_F(DropShadowTranslucentTest, ConstantWeakensByTheLayersAlpha)
{
    FullShadowOver(Row({255, 51, 0, 128}), 3);
    Image out = Render();
    EXPECT_EQ(Alpha8(out, 0, 1), 0);
    EXPECT_EQ(Alpha8(out, 1, 1), 204);
    EXPECT_EQ(Alpha8(out, 2, 1), 255);
    EXPECT_EQ(Alpha8(out, 3, 1), 126);   // 255 x (1 - 128 / 255) in single precision
    Set(kCriterialOpacity, 0);
    out = Render();
    EXPECT_EQ(Alpha8(out, 0, 1), 0);
    EXPECT_EQ(Alpha8(out, 1, 1), 0);
    EXPECT_EQ(Alpha8(out, 2, 1), 255);
    // The layer's own pixels are kept and the shadow is added to them.
    Set(kShadowOnly, 0);
    Set(kCriterialOpacity, 100);
    out = Render();
    EXPECT_EQ(out.at<PF_Pixel8>(0, 1).blue, 255);
    EXPECT_EQ(Alpha8(out, 0, 1), 255);
    EXPECT_GT(Alpha8(out, 1, 1), 204);
}

// Parts: each pixel against the largest alpha of its connected part; the
// pixel holding that maximum gets no shadow.
TEST_F(DropShadowTranslucentTest, PartsWeakenAgainstThePartsMaximum)
{
    FullShadowOver(Row({200, 100, 0, 60, 30}), 2);
    const Image out = Render();
    EXPECT_EQ(Alpha8(out, 0, 1), 0);
    EXPECT_EQ(Alpha8(out, 1, 1), 127);
    EXPECT_EQ(Alpha8(out, 2, 1), 255);
    EXPECT_EQ(Alpha8(out, 3, 1), 0);
    EXPECT_EQ(Alpha8(out, 4, 1), 127);
}

// Neighbor: a layer pixel whose 3 x 3 block holds no alpha below the limit
// is left alone; an edge pixel is weakened by its alpha against the
// neighbourhood's maximum.
TEST_F(DropShadowTranslucentTest, NeighborOnlyReachesPixelsAtTheLayersEdge)
{
    Image layer(20, 9, Depth::k8);
    for (int y = 0; y < 9; ++y) {
        for (int x = 2; x < 10; ++x) layer.at<PF_Pixel8>(x, y) = PF_Pixel8{255, 0, 0, 255};
        layer.at<PF_Pixel8>(10, y) = PF_Pixel8{102, 0, 0, 255};
    }
    FullShadowOver(layer, 1);
    const Image out = Render();
    EXPECT_EQ(Alpha8(out, 5, 4), 0);            // deep inside: unchanged (transparent)
    EXPECT_NEAR(Alpha8(out, 10, 4), 153, 1);    // 255 x (1 - 102 / 255)
    EXPECT_EQ(Alpha8(out, 9, 4), 0);            // opaque at the edge: 1 - 255 / 255
    EXPECT_EQ(Alpha8(out, 15, 4), 255);         // outside the layer: the whole shadow
}

// A stop during the neighbourhood pass ends the render with the stop's code.
TEST_F(DropShadowTranslucentTest, AnAbortedNeighbourhoodPassEndsTheRender)
{
    FullShadowOver(BlockLayer(40, 40, 5, 5, 35, 35), 1);
    // One iteration thread, so that every poll is counted in order.
    host.SetThreadCount(1);
    host.AbortAtPoll(3);   // after the Alt Source and Texture check-outs
    EXPECT_EQ(RenderError(), PF_Interrupt_CANCEL);
    host.ClearFaults();
}

}  // namespace
}  // namespace dropshadow_test
