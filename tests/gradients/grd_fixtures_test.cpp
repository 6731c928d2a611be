// Real gradient preset files made by a photo editor, read and drawn.
#include <gtest/gtest.h>

#include "framework/files/utf.h"
#include "gradients/gradient_evaluator.h"
#include "gradients/grd.h"
#include "fixture_set.h"
#include "reference_colors.h"

namespace Ombrix {
namespace {

std::string FixturePath(const std::string& name)
{
    // Resolves a file under the fixture set's grd directory.
    return ombrix_fixtures::Path("grd/" + name);
}

GrdFile LoadFixture(const std::string& name)
{
    // GrdFile takes its path as UTF-16.
    return GrdFile(Utf8ToUtf16(FixturePath(name)));
}

std::string StoredName(std::string_view ascii)
{
    // Names are expected exactly as stored: big-endian 16-bit units, so an ASCII character becomes
    // a zero byte followed by the character, and a zero unit ends the name.
    std::string bytes;
    for (char c : ascii) {
        bytes.push_back('\0');
        bytes.push_back(c);
    }
    return bytes + std::string(2, '\0');   // the stored terminating unit
}

// The stops every "My Custom Gradient 3" file shares; the 2048 stop differs.
void ExpectCommonStops(const Grd& grd, const std::string& suffix)
{
    EXPECT_EQ(grd.name, StoredName("My Custom Gradient 3-" + suffix));
    EXPECT_EQ(grd.form, kGradientCustom);
    EXPECT_EQ(grd.interpolation, 3645);
    ASSERT_EQ(grd.color_stops.size(), 4u);
    const GrdColorStop* s = grd.color_stops.data();
    EXPECT_EQ(s[0].location, 694u);
    EXPECT_EQ(s[0].kind, kColorKindBackground);
    EXPECT_EQ(s[0].model, kColorModelRgb);
    EXPECT_EQ(s[0].components[0], 255);
    EXPECT_EQ(s[1].location, 2048u);
    EXPECT_EQ(s[2].location, 3245u);
    EXPECT_EQ(s[2].model, kColorModelHsb);
    EXPECT_NEAR(s[2].components[0], 124.2334, 1e-4);
    EXPECT_NEAR(s[2].components[1], 88.627, 1e-3);
    EXPECT_NEAR(s[2].components[2], 92.549, 1e-3);
    EXPECT_EQ(s[3].location, 4055u);
    EXPECT_EQ(s[3].kind, kColorKindForeground);
    EXPECT_EQ(s[3].model, kColorModelRgb);
    EXPECT_EQ(s[3].components[0], 0);
    EXPECT_EQ(s[3].midpoint, 47u);
    ASSERT_EQ(grd.transparency_stops.size(), 2u);
    EXPECT_EQ(grd.transparency_stops[0].location, 134u);
    EXPECT_EQ(grd.transparency_stops[1].location, 3380u);
    EXPECT_EQ(grd.transparency_stops[0].opacity, 100);
    EXPECT_EQ(grd.transparency_stops[1].opacity, 100);
}

void ExpectColor(const ArgbColor& actual, const std::array<double, 3>& rgb, double tolerance,
                 const std::string& where)
{
    EXPECT_NEAR(actual.alpha, 1.0, 1e-6) << where;
    EXPECT_NEAR(actual.red, rgb[0], tolerance) << where;
    EXPECT_NEAR(actual.green, rgb[1], tolerance) << where;
    EXPECT_NEAR(actual.blue, rgb[2], tolerance) << where;
}

TEST(GrdFixtures, DrawableFilesReadAndDrawTheirStops)
{
    OMBRIX_REQUIRE_FIXTURES();
    const struct {
        const char* file;
        const char* suffix;
        uint32_t middle_model;
        std::array<double, 3> middle;   // the 2048 stop by a textbook conversion
        double tolerance;
    } cases[] = {
        {"my-custom-gradient-3-rgb.grd", "RGB", kColorModelRgb, {1.0, 237.996 / 255, 52.0 / 255}, 1e-5},
        {"my-custom-gradient-3-hsb.grd", "HSB", kColorModelHsb, test::HsvReference(59.9963, 1, 1), 1e-5},
        {"my-custom-gradient-3-lab.grd", "LAB", kColorModelLab, test::LabReference(97.65, -14, 86), 2e-3},
    };
    for (const auto& c : cases) {
        const GrdFile file = LoadFixture(c.file);
        ASSERT_EQ(file.items.size(), 1u) << c.file;
        EXPECT_TRUE(file.message.empty());
        const Grd& grd = *file.items[0];
        ExpectCommonStops(grd, c.suffix);
        EXPECT_EQ(grd.color_stops[1].model, c.middle_model) << c.file;

        const GradientEvaluator evaluator(grd, false);
        ASSERT_TRUE(evaluator.ready) << c.file;
        // Converts a stored location to t, so every sample falls exactly on a stop or on an end of
        // the range.
        const auto at = [&](uint32_t location) { return EvaluateGradient(evaluator, location / 4096.0f); };
        ExpectColor(at(694), {1, 1, 1}, 1e-6, std::string(c.file) + " @694");
        ExpectColor(at(2048), c.middle, c.tolerance, std::string(c.file) + " @2048");
        ExpectColor(at(3245), test::HsvReference(124.2334, 0.88627, 0.92549), 1e-5,
                    std::string(c.file) + " @3245");
        ExpectColor(at(4055), {0, 0, 0}, 1e-6, std::string(c.file) + " @4055");
        // Locations 0 and 4096 lie outside the stops at 694 and 4055, so they clamp to the first
        // and last stop colours.
        ExpectColor(at(0), {1, 1, 1}, 1e-6, std::string(c.file) + " @0");
        ExpectColor(at(4096), {0, 0, 0}, 1e-6, std::string(c.file) + " @4096");
    }
}

TEST(GrdFixtures, BookColourGradientsAreKeptButNotDrawn)
{
    OMBRIX_REQUIRE_FIXTURES();
    // Book-colour files still load all four stops, but the evaluator refuses to draw them.
    for (const char* name : {"my-custom-gradient-3-pantone.grd", "my-custom-gradient-3-toyo.grd"}) {
        const GrdFile file = LoadFixture(name);
        ASSERT_EQ(file.items.size(), 1u) << name;
        EXPECT_EQ(file.items[0]->color_stops.size(), 4u);
        EXPECT_EQ(file.items[0]->color_stops[1].model, kColorModelBook);
        EXPECT_FALSE(GradientEvaluator(*file.items[0], false).ready) << name;
    }
}

TEST(GrdFixtures, FilesWithoutReadableGradients)
{
    OMBRIX_REQUIRE_FIXTURES();
    // Noise gradients store their minimum and maximum as lists, which end the
    // list; the version 3 file is not read at all.
    for (const char* name : {"my-noise-gradient-lab.grd", "my-noise-gradient-with-changed-rgb-sliders-1.grd",
                             "ES_Coffe.grd"}) {
        // These files load with no items and no message, and ItemAt gives nothing.
        const GrdFile file = LoadFixture(name);
        EXPECT_TRUE(file.items.empty()) << name;
        EXPECT_TRUE(file.message.empty()) << name;
        EXPECT_FALSE(file.ItemAt(0)) << name;
    }
}

TEST(GrdFixtures, MissingFileIsNotFound)
{
    // A missing file is not loaded and reports "not found."; ItemAt gives nothing for any index.
    const GrdFile file = LoadFixture("no-such-file.grd");
    EXPECT_TRUE(file.items.empty());
    EXPECT_EQ(file.message, "not found.");
    EXPECT_FALSE(file.loaded);
    EXPECT_FALSE(file.ItemAt(3));
}

TEST(GrdFixtures, DamagedFilesLoadWithoutHarm)
{
    OMBRIX_REQUIRE_FIXTURES();
    // Each damaged file must give at most one gradient, and its colours must never be NaN. Odd
    // files are evaluated reversed so that both directions are covered.
    for (int i = 0; i <= 9; ++i) {
        const std::string name = "afl-2014-12-15-0" + std::to_string(i) + ".grd";
        const GrdFile file = LoadFixture(name);
        EXPECT_LE(file.items.size(), 1u) << name;
        for (const auto& grd : file.items) {
            const GradientEvaluator evaluator(*grd, i % 2 == 1);
            // A step of 0.125 is exact in float, so t takes 13 values from -0.25 to 1.25,
            // including values outside the range.
            for (float t = -0.25f; t <= 1.25f; t += 0.125f) {
                const ArgbColor color = EvaluateGradient(evaluator, t);
                EXPECT_FALSE(std::isnan(color.red) || std::isnan(color.alpha)) << name;
            }
        }
    }
}

TEST(GrdFixtures, CacheHandsOutTheGradientByIndex)
{
    OMBRIX_REQUIRE_FIXTURES();
    PresetFileCache<GrdFile> cache;
    // The file holds one gradient, so index 5 wraps to item 0.
    const auto first = cache.Get("", FixturePath("my-custom-gradient-3-rgb.grd"), 5);   // 5 mod 1
    ASSERT_TRUE(first);
    EXPECT_EQ(first->color_stops.size(), 4u);
    // Index -1 also returns the same pointer, so repeated lookups hand out one shared gradient.
    EXPECT_EQ(cache.Get("", FixturePath("my-custom-gradient-3-rgb.grd"), -1), first);
    // A file with no readable gradients gives a null result.
    EXPECT_FALSE(cache.Get("", FixturePath("ES_Coffe.grd"), 0));
}

}  // namespace
}  // namespace Ombrix
