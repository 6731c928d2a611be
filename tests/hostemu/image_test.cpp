// Images: depth conversion, PNG files in and out, the sample layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "hand_made_png.h"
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

// Image data that goes on past the picture's rows is not inflated to its
// end: the picture is read whole, with a warning, and the reader stops a
// few kilobytes past the rows however long the file is. Interlaced files
// count their rows pass by pass, narrow and short ones included.
TEST(Image, ImageDataPastTheRowsIsLeftUnread)
{
    SKIP_WITHOUT_PNG();
    const struct {
        uint32_t width, height;
        bool interlaced;
    } cases[] = {
        {1000, 1000, false}, {1, 1, false}, {3, 1, false}, {1, 1, true}, {1, 2, true}, {2, 1, true},
        {3, 3, true},        {5, 5, true},  {8, 9, true},  {9, 8, true}, {17, 3, true}, {4, 16, true},
        // Rows miscounted would stop these part way: their passes (or
        // last rows) hold more than the few kilobytes read past the rows.
        {300, 200, true},    {203, 301, true}, {20000, 3, true},
    };
    // A quarter of a megabyte of file past the rows: 42 MB of zeros if it
    // were inflated.
    const uint64_t zero_matches = (uint64_t(256) << 10) * 8 / 13;
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.width) + " x " + std::to_string(c.height) +
                                  (c.interlaced ? " interlaced" : "");
        for (const bool past : {false, true}) {
            const std::string png = hand_made_png::Png(c.width, c.height, c.interlaced, past ? zero_matches : 0);
            std::FILE* file = std::tmpfile();
            ASSERT_NE(file, nullptr);
            ASSERT_EQ(std::fwrite(png.data(), 1, png.size(), file), png.size());
            std::rewind(file);
            Image image;
            std::string error, warning = "not cleared";
            ASSERT_TRUE(ReadPngStream(file, png.size(), "f.png", Depth::k8, &image, &error, &warning))
                << label << ": " << error;
            const long read = std::ftell(file);
            std::fclose(file);
            ASSERT_EQ(image.width(), int(c.width)) << label;
            ASSERT_EQ(image.height(), int(c.height)) << label;
            int differing = 0;
            for (uint32_t y = 0; y < c.height; ++y)
                for (uint32_t x = 0; x < c.width; ++x) {
                    const PF_Pixel8 p = image.at<PF_Pixel8>(int(x), int(y));
                    const uint8_t g = hand_made_png::Grey(x, y);
                    differing += p.alpha != 255 || p.red != g || p.green != g || p.blue != g;
                }
            EXPECT_EQ(differing, 0) << label;
            if (!past) {
                EXPECT_EQ(warning, "") << label;
                EXPECT_EQ(size_t(read), png.size()) << label;
                continue;
            }
            EXPECT_EQ(warning, "f.png: the image data goes on past the image's " + std::to_string(c.height) +
                                   " rows; the rest of the file is ignored")
                << label;
            // The rows are stored uncompressed: the reader stops within
            // 64 KiB of them, far from the file's end.
            const size_t rows = hand_made_png::StoredRows(c.width, c.height, c.interlaced).size();
            EXPECT_LT(size_t(read), rows + (64 << 10)) << label;
            EXPECT_GT(png.size(), rows + (256 << 10)) << label;
            // From memory, the same picture and warning.
            Image from_bytes;
            warning.clear();
            ASSERT_TRUE(ReadPngBytes(png, "f.png", Depth::k8, &from_bytes, &error, &warning)) << label << error;
            EXPECT_EQ(from_bytes, image) << label;
            EXPECT_NE(warning, "") << label;
        }
    }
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
