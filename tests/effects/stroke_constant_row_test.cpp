// The one-colour 8-bit stroke drawn a row at a time against the per-pixel
// rule it stands for: StrokePaint's coverage and colour, then the stroke
// drawn behind the output pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "constant_stroke_row.h"
#include "distance_field.h"
#include "pixelops/composite.h"
#include "stroke_paint.h"

namespace Ombrix {
namespace {

// Row distances around the edges the rule tests: the outer edge at
// size + 0.5 and one float either side, coverage near 1e-6, whole and
// fractional distances, unreached pixels and values no field holds.
FieldDistances EdgeDistances(float size, std::mt19937& random)
{
    const float reach = size + 0.5f;
    FieldDistances v = {0.0f, 0.25f, 1.0f, reach, std::nextafter(reach, 0.0f),
                        std::nextafter(reach, 100.0f), reach - 1e-6f, reach - 2e-6f,
                        reach - 1.0f, reach - 0.5f, kChamferUnreached,
                        std::nextafter(kChamferUnreached, 0.0f), 2e10f, -0.0f, -1.0f,
                        std::nanf(""), INFINITY, -INFINITY};
    std::uniform_real_distribution<float> spread(0.0f, reach + 2.0f);
    while (v.size() < 200) v.push_back(spread(random));
    std::shuffle(v.begin(), v.end(), random);
    return v;
}

TEST(ConstantStrokeRow, DrawsEveryPixelAsThePerPixelRule)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    const float sizes[] = {0.3f, 1.0f, 3.0f, 10.0f, 37.25f};
    const float opacities[] = {1.0f, 0.5f, 0.0f, 0.999f};
    for (float size : sizes)
        for (float opacity : opacities)
            for (int trial = 0; trial < 4; ++trial) {
                StrokeSettings settings;
                settings.size = size;
                settings.color_kind = kStrokeColorRgb;
                settings.color.alpha = opacity;
                settings.color.red = float(byte(random)) / 255.0f;
                settings.color.green = float(byte(random)) / 255.0f;
                settings.color.blue = float(byte(random)) / 255.0f;
                settings.distances = EdgeDistances(size, random);
                const int32_t count = int32_t(settings.distances.size());
                settings.rect = PixelRect{0, 0, count, 1};

                // Output pixels: transparent, opaque and in between.
                std::vector<PF_Pixel8> before(static_cast<std::size_t>(count));
                for (PF_Pixel8& p : before) {
                    const int pick = byte(random) % 3;
                    p = PF_Pixel8{uint8_t(pick == 0 ? 0 : pick == 1 ? 255 : byte(random)),
                                  uint8_t(byte(random)), uint8_t(byte(random)),
                                  uint8_t(byte(random))};
                }

                const StrokePaint<Depth8> paint(settings, nullptr);
                std::vector<PF_Pixel8> want = before;
                for (int32_t i = 0; i < count; ++i) {
                    float d, c;
                    PF_Pixel8 stroke;
                    if (!paint.Cover(std::size_t(i), d, c)) continue;
                    if (!paint.Colour(std::size_t(i), d, c, stroke)) continue;
                    EffectComposite<Depth8>::Behind(want[std::size_t(i)], stroke);
                }

                PF_Pixel8 colour;
                ASSERT_TRUE(paint.ConstantColour(colour));
                const ConstantStroke8 constant(paint.Reach(), colour.alpha, colour.red,
                                               colour.green, colour.blue);
                // Whole rows, and rows cut short, where the tail after the
                // last block runs on its own.
                for (int32_t length : {count, count - 7, 16, 5}) {
                    std::vector<PF_Pixel8> got = before;
                    DrawConstantStrokeRow8(constant, settings.distances.data(), got.data(),
                                           length);
                    for (int32_t i = 0; i < count; ++i) {
                        const PF_Pixel8& w = i < length ? want[std::size_t(i)] : before[std::size_t(i)];
                        ASSERT_EQ(std::memcmp(&got[std::size_t(i)], &w, sizeof w), 0)
                            << "size " << size << " opacity " << opacity << " pixel " << i
                            << " of " << length << " d " << settings.distances[std::size_t(i)];
                    }
                }
            }
}

// The smallest coverage drawn is the first float at or above 1e-6 as a
// double.
TEST(ConstantStrokeRow, LeastCoverageIsTheFirstFloatFromOneMillionth)
{
    const ConstantStroke8 stroke(1.5f, 255, 0, 0, 0);
    EXPECT_GE(double(stroke.least_coverage), 1e-6);
    EXPECT_LT(double(std::nextafter(stroke.least_coverage, 0.0f)), 1e-6);
}

}  // namespace
}  // namespace Ombrix
