// Row conversions give, bit for bit, the pixel-by-pixel conversions, for
// colours around every rounding step, beyond both ends, and NaN and
// infinities, at every row length (vector bodies and their tails).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "framework/pixels/pixel_rows.h"

namespace Ombrix {
namespace {

// Each channel picks one of eight cases from rng() % 8. Four are special: a midpoint between 8-bit
// steps, a midpoint between 16-bit steps of 1/32768, one float step above an 8-bit midpoint, and
// NaN or an infinity. The other four are a uniform draw from [-0.5, 1.5) that goes past both ends.
std::vector<ArgbColor> Colors(std::size_t count, std::mt19937& rng)
{
    std::uniform_real_distribution<float> wide(-0.5f, 1.5f);
    std::vector<ArgbColor> out(count);
    for (ArgbColor& c : out) {
        // The four channels are written as consecutive floats starting at alpha.
        float* ch = &c.alpha;
        for (int i = 0; i < 4; ++i) {
            switch (rng() % 8) {
            case 0: ch[i] = (float(rng() % 256) + 0.5f) / 255.0f; break;          // near a step
            // A draw of 0 gives -0.5 / 32768, just below zero, and 32768 gives 32767.5 / 32768.
            case 1: ch[i] = (float(rng() % 32769) - 0.5f) / 32768.0f; break;
            case 2: ch[i] = std::nextafter((float(rng() % 256) + 0.5f) / 255.0f, 2.0f); break;
            case 3:
                // NaN one time in three, otherwise +infinity or -infinity.
                ch[i] = rng() % 3 == 0   ? std::numeric_limits<float>::quiet_NaN()
                        : rng() % 2 == 0 ? std::numeric_limits<float>::infinity()
                                         : -std::numeric_limits<float>::infinity();
                break;
            default: ch[i] = wide(rng); break;
            }
        }
    }
    return out;
}

template <class Pixel, class One, class Row>
void ExpectRowsMatch(One one, Row row)
{
    // A fixed seed keeps failures repeatable. The generator carries on across row lengths, so each
    // length gets fresh colours.
    std::mt19937 rng(4);
    for (const std::size_t count : {0u, 1u, 3u, 7u, 16u, 33u, 1001u}) {
        const std::vector<ArgbColor> colors = Colors(count, rng);
        std::vector<Pixel> want(count), got(count);
        for (std::size_t i = 0; i < count; ++i) one(colors[i], want[i]);
        row(colors.data(), got.data(), count);
        // memcmp compares bit patterns, so NaN outputs must match exactly where == would always
        // fail, and -0 is told apart from +0.
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(std::memcmp(&got[i], &want[i], sizeof(Pixel)), 0)
                << "pixel " << i << " of " << count << ": " << colors[i].alpha << " "
                << colors[i].red << " " << colors[i].green << " " << colors[i].blue;
    }
}

TEST(PixelRows, MatchThePixelConversions)
{
    ExpectRowsMatch<PF_Pixel8>([](const ArgbColor& c, PF_Pixel8& p) { ToPixel8(c, p); },
                               ToPixels8);
    ExpectRowsMatch<PF_Pixel16>([](const ArgbColor& c, PF_Pixel16& p) { ToPixel16(c, p); },
                                ToPixels16);
    ExpectRowsMatch<PF_PixelFloat>(
        [](const ArgbColor& c, PF_PixelFloat& p) { ToPixelFloat(c, p); }, ToPixelsFloat);
}

}  // namespace
}  // namespace Ombrix
