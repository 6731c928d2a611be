// Images: depth conversion, PNG files in and out, the sample layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "hostemu/png_io.h"
#include "hostemu/sample_layer.h"

using namespace hostemu;

TEST(Image, EightAndSixteenBitsConvertOnTheHostsScale)
{
    Image a(3, 1, Depth::k8);
    a.at<PF_Pixel8>(0, 0) = {255, 0, 128, 1};
    const Image b = a.ConvertTo(Depth::k16);
    EXPECT_EQ(b.at<PF_Pixel16>(0, 0).alpha, 32768);
    EXPECT_EQ(b.at<PF_Pixel16>(0, 0).green, 16448);   // 128 x 32768 / 255 rounded
    EXPECT_EQ(b.ConvertTo(Depth::k8), a);
    const Image f = a.ConvertTo(Depth::k32);
    EXPECT_FLOAT_EQ(f.at<PF_PixelFloat>(0, 0).green, 128 / 255.0f);
}

// Builds without a PNG library (the Windows cross build) say so for every
// PNG call; there is nothing else of PNG files to test.
#if defined(OMBRIX_NO_PNG)
#define SKIP_WITHOUT_PNG() GTEST_SKIP() << "this build has no PNG library (none is packaged for Windows)"
#else
#define SKIP_WITHOUT_PNG() (void)0
#endif

TEST(Image, PngKeepsEveryLevelAtEachDepth)
{
    SKIP_WITHOUT_PNG();
    const std::string path = ::testing::TempDir() + "hostemu_png_test.png";
    std::string error;
    Image deep(257, 2, Depth::k16);
    for (int x = 0; x < 257; ++x) deep.at<PF_Pixel16>(x, 0) = {32768, uint16_t(x * 128), uint16_t(32768 - x * 128), 7};
    ASSERT_TRUE(WritePng(path, deep, &error)) << error;
    Image back;
    ASSERT_TRUE(ReadPng(path, Depth::k16, &back, &error)) << error;
    EXPECT_EQ(back, deep);

    Image flat(256, 1, Depth::k8);
    for (int x = 0; x < 256; ++x) flat.at<PF_Pixel8>(x, 0) = {uint8_t(x), uint8_t(255 - x), uint8_t(x), 3};
    ASSERT_TRUE(WritePng(path, flat, &error)) << error;
    ASSERT_TRUE(ReadPng(path, Depth::k8, &back, &error)) << error;
    EXPECT_EQ(back, flat);

    Image over(1, 1, Depth::k32);
    over.at<PF_PixelFloat>(0, 0) = {1, 2.5f, -1, 0.5f};   // float is clamped on the way out
    ASSERT_TRUE(WritePng(path, over, &error)) << error;
    ASSERT_TRUE(ReadPng(path, Depth::k16, &back, &error)) << error;
    EXPECT_EQ(back.at<PF_Pixel16>(0, 0).red, 32768);
    EXPECT_EQ(back.at<PF_Pixel16>(0, 0).green, 0);
    EXPECT_EQ(back.at<PF_Pixel16>(0, 0).blue, 16384);
    std::remove(path.c_str());
}

TEST(Image, UnreadablePngsFailWithAMessage)
{
    SKIP_WITHOUT_PNG();
    Image image;
    std::string error;
    EXPECT_FALSE(ReadPng("/nonexistent/none.png", Depth::k8, &image, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    EXPECT_FALSE(ReadPng("/proc/self/exe", Depth::k8, &image, &error));
    EXPECT_NE(error.find("not a PNG"), std::string::npos);
}

#if defined(OMBRIX_NO_PNG)
TEST(Image, WithoutAPngLibraryEveryPngCallSaysSo)
{
    Image image(1, 1, Depth::k8);
    std::string error;
    EXPECT_FALSE(WritePng(::testing::TempDir() + "none.png", image, &error));
    EXPECT_NE(error.find("no PNG library"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(ReadPng(::testing::TempDir() + "none.png", Depth::k8, &image, &error));
    EXPECT_NE(error.find("no PNG library"), std::string::npos) << error;
}
#endif

TEST(Image, SampleLayerHasHardSoftAndHalfEdgesAndHoles)
{
    const Image layer = MakeSampleLayer(Depth::k8);
    ASSERT_EQ(layer.width(), 1280);
    std::set<int> alphas;
    for (int y = 0; y < layer.height(); y += 3)
        for (int x = 0; x < layer.width(); x += 3) alphas.insert(layer.at<PF_Pixel8>(x, y).alpha);
    EXPECT_TRUE(alphas.count(0) && alphas.count(255) && alphas.count(128));
    EXPECT_GT(alphas.size(), 50u);                              // soft edges and ramps
    EXPECT_EQ(layer.at<PF_Pixel8>(240, 230).alpha, 0);         // the hole in the rectangle
    EXPECT_EQ(layer.at<PF_Pixel8>(100, 100).alpha, 255);
}
