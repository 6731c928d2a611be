// The row kernels of the two- and three-colour sources against the per-pixel
// rule (the style's position, the ramp's colour at it, the depth's
// conversion), bit for bit at every depth and style: random geometry with
// NaN, infinite and huge points mixed in, positions landing on 0, 0.5 and 1
// exactly, random ramps with awkward colours and curves, and run lengths
// around the vector widths and the kernels' passes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gradient_fill_job.h"
#include "gradient_fill_rows.h"
#include "gradient_level_table.h"
#include "gradient_ramp_reference.h"

namespace Ombrix::GradientOverlay {
namespace {

using namespace Reference;

double StdFabs(double v) { return std::fabs(v); }

template <class Pixel>
bool SamePixel(const Pixel& a, const Pixel& b)
{
    if constexpr (std::is_same_v<Pixel, PF_PixelFloat>) {
        return SameColour(ArgbColor{a.alpha, a.red, a.green, a.blue},
                          ArgbColor{b.alpha, b.red, b.green, b.blue});
    } else {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
}

template <class Pixel>
std::string Show(const Pixel& p)
{
    return std::to_string(double(p.alpha)) + "," + std::to_string(double(p.red)) + "," +
           std::to_string(double(p.green)) + "," + std::to_string(double(p.blue));
}

// The per-pixel rule.
template <class Traits, class Style, class Ramp>
typename Traits::Pixel Expected(const Style& style, const Ramp& ramp, int32_t x, int32_t y)
{
    const float t = style(x, y);
    ArgbColor colour;
    if constexpr (std::is_same_v<Ramp, TwoColorRamp>) colour = TwoAt(ramp, t);
    else colour = ThreeAt(ramp, t);
    typename Traits::Pixel out;
    Traits::FromColor(colour, out);
    return out;
}

template <class Traits, class Style, class Ramp>
void ExpectRowMatches(const Style& style, const Ramp& ramp, int32_t x0, int32_t y,
                      std::size_t count, const std::string& what)
{
    using Pixel = typename Traits::Pixel;
    const Pixel fence{7, 7, 7, 7};
    std::vector<Pixel> row(count + 2, fence);
    FillRun(style, ramp, x0, y, row.data() + 1, count);
    for (std::size_t i = 0; i < count; ++i) {
        const Pixel want = Expected<Traits>(style, ramp, x0 + int32_t(i), y);
        ASSERT_TRUE(SamePixel(want, row[i + 1]))
            << what << " depth " << Traits::kDepth << " at x=" << x0 + int32_t(i) << " y=" << y
            << " t=" << style(x0 + int32_t(i), y) << ": got " << Show(row[i + 1]) << " want "
            << Show(want);
    }
    ASSERT_EQ(std::memcmp(&row[0], &fence, sizeof fence), 0) << what << ": wrote before the run";
    ASSERT_EQ(std::memcmp(&row[count + 1], &fence, sizeof fence), 0)
        << what << ": wrote past the run";
}

template <class Style, class Ramp>
void ExpectAllDepths(const Style& style, const Ramp& ramp, int32_t x0, int32_t y,
                     std::size_t count, const std::string& what)
{
    ExpectRowMatches<Depth8>(style, ramp, x0, y, count, what);
    ExpectRowMatches<Depth16>(style, ramp, x0, y, count, what);
    ExpectRowMatches<DepthFloat>(style, ramp, x0, y, count, what);
}

template <class Ramp>
void ExpectEveryStyle(float x0, float y0, float x1, float y1, const Ramp& ramp, int32_t x,
                      int32_t y, std::size_t count, const std::string& what)
{
    for (int32_t kind = 1; kind <= 4; ++kind) {
        const GradientStyleFunction style = MakeStyleFunction(x0, y0, x1, y1, kind, StdFabs);
        std::visit([&](const auto& s) {
            ExpectAllDepths(s, ramp, x, y, count, what + " style " + std::to_string(kind));
        }, style);
    }
}

// A gradient point: mostly whole or fractional pixels, sometimes beyond
// any frame, not a number, infinite or huge.
float Point(std::mt19937& rng)
{
    switch (rng() % 12) {
    case 0: return Awkward(rng);
    case 1: return std::uniform_real_distribution<float>(-1e30f, 1e30f)(rng);
    case 2: return std::uniform_real_distribution<float>(-300.0f, 300.0f)(rng);
    default: return float(int32_t(rng() % 601) - 300);
    }
}

TEST(GradientFillRows, RandomGeometryAndRampsMatchThePerPixelRule)
{
    std::mt19937 rng(21);
    for (int round = 0; round < 300; ++round) {
        const float x0 = Point(rng), y0 = Point(rng);
        // Often a short or a degenerate gradient, so that positions cross
        // the ends and the middle inside a row.
        const float x1 = rng() % 4 == 0 ? x0 : Point(rng);
        const float y1 = rng() % 4 == 0 ? y0 : Point(rng);
        const int32_t x = int32_t(rng() % 601) - 300, y = int32_t(rng() % 601) - 300;
        const std::size_t count = rng() % 3 == 0 ? 200 + rng() % 200 : rng() % 40;
        const std::string what = "round " + std::to_string(round);
        if (round % 2 == 0) {
            ExpectEveryStyle(x0, y0, x1, y1, TwoColorRamp{Colour(rng), Colour(rng), Curve(rng)},
                             x, y, count, what + " two");
        } else {
            ExpectEveryStyle(x0, y0, x1, y1,
                             ThreeColorRamp{Colour(rng), Colour(rng), Colour(rng), Curve(rng)},
                             x, y, count, what + " three");
        }
    }
}

// A gradient from x = 0 to 100 puts pixels 0, 50 and 100 of every row at
// t = 0, 0.5 and 1 exactly (and radial and diamond give those at the same
// distances); ordinary colours, a full row of a large frame.
TEST(GradientFillRows, ExactStopsAndLongRows)
{
    const SmoothnessCurve curve{0.7f, 1.0f - 0.7f};
    const TwoColorRamp two{{1, 1, 0, 0}, {1, 1, 1, 1}, curve};
    const ThreeColorRamp three{{0.25f, 1, 0, 0}, {0.8f, 1, 1, 0}, {1, 0.3f, 1, 1}, curve};
    for (int32_t y : {-7, 0, 3}) {
        ExpectEveryStyle(0, 0, 100, 0, two, -20, y, 150, "horizontal two");
        ExpectEveryStyle(0, 0, 100, 0, three, -20, y, 150, "horizontal three");
    }
    ExpectEveryStyle(400, 300, 3200, 1900, three, 0, 1234, 3840, "frame row");
    ExpectEveryStyle(3200.5f, 1900.25f, 400, 300, two, 0, 17, 3840, "frame row backwards");
}

// The radial rows take the single-precision root where the style rounds the
// double-precision one: the same for every float (the double carries more
// than twice the digits). Checked across every binade, and on every sum of
// squares of small whole offsets.
TEST(GradientFillRows, SinglePrecisionRootEqualsTheRoundedDoubleRoot)
{
    for (uint32_t bits = 0; bits < 0x7f800000u; bits += 997u) {
        float v;
        std::memcpy(&v, &bits, sizeof v);
        ASSERT_EQ(std::sqrt(v), float(std::sqrt(double(v)))) << v;
    }
    for (int32_t p = 0; p < 2048; ++p)
        for (int32_t q = 0; q <= p; q += 3) {
            const float v = float(p) * float(p) + float(q) * float(q);
            ASSERT_EQ(std::sqrt(v), float(std::sqrt(double(v)))) << v;
        }
}

// --- the 8-bit level table ---------------------------------------------------

template <class Ramp>
uint32_t ExactWord(const Ramp& ramp, float t)
{
    ArgbColor colour;
    if constexpr (std::is_same_v<Ramp, TwoColorRamp>) colour = TwoAt(ramp, t);
    else colour = ThreeAt(ramp, t);
    PF_Pixel8 pixel;
    ToPixel8(colour, pixel);
    uint32_t word;
    std::memcpy(&word, &pixel, sizeof word);
    return word;
}

uint32_t LookedUp(const LevelTable8& table, float t)
{
    const int32_t slot = t > 0.0f ? int32_t(t * table.Cells()) + 1 : 0;
    return table.Words()[slot];
}

// Colours within 0..1 (where the table is built), with the ends, equal
// channels and steep ramps mixed in.
ArgbColor UnitColour(std::mt19937& rng)
{
    auto channel = [&] {
        switch (rng() % 6) {
        case 0: return 0.0f;
        case 1: return 1.0f;
        case 2: return float(rng() % 256) / 255.0f;   // on a level exactly
        default: return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
        }
    };
    return ArgbColor{channel(), channel(), channel(), channel()};
}

SmoothnessCurve UnitCurve(std::mt19937& rng)
{
    const float s = rng() % 3 == 0 ? float(rng() % 2) : std::uniform_real_distribution<float>(0, 1)(rng);
    return SmoothnessCurve{s, 1.0f - s};
}

// Every stored pixel is the pixel of every position in its cell: checked on
// positions spread over all of 0..1 (every binade, the cells' edges and
// their neighbours), for random ramps and cell counts.
template <class Ramp>
void ExpectTableHolds(const Ramp& ramp, int log2_cells, const std::string& what)
{
    LevelTable8 table;
    table.Build(ramp, log2_cells);
    ASSERT_FALSE(table.Empty()) << what;
    uint32_t stored = 0;
    auto check = [&](float t) {
        const uint32_t word = LookedUp(table, t);
        if (word == LevelTable8::kWorkOut) return;
        ++stored;
        ASSERT_EQ(word, ExactWord(ramp, t)) << what << " t=" << t;
    };
    for (uint32_t bits = 0; bits <= 0x3f800000u; bits += 4099u) {
        float t;
        std::memcpy(&t, &bits, sizeof t);
        check(t);
    }
    const float cells = table.Cells();
    for (uint32_t k = 0; k <= uint32_t(cells); k += 1 + k / 64) {
        const float edge = float(k) / cells;
        check(edge);
        check(std::nextafter(edge, 0.0f));
        check(std::nextafter(edge, 1.0f));
    }
    check(0.5f);
    check(1.0f);
    EXPECT_GT(stored, 0u) << what;
}

TEST(GradientLevelTable, StoredPixelsAreThoseOfEveryPositionInTheirCell)
{
    std::mt19937 rng(31);
    for (int round = 0; round < 24; ++round) {
        const int log2_cells = 10 + round % 8;
        const std::string what = "round " + std::to_string(round);
        if (round % 2 == 0)
            ExpectTableHolds(TwoColorRamp{UnitColour(rng), UnitColour(rng), UnitCurve(rng)},
                             log2_cells, what);
        else
            ExpectTableHolds(
                ThreeColorRamp{UnitColour(rng), UnitColour(rng), UnitColour(rng), UnitCurve(rng)},
                log2_cells, what);
    }
}

// Numbers outside the bound leave the table empty, and the row kernels then
// work out every pixel.
TEST(GradientLevelTable, NothingIsBuiltOutsideTheBound)
{
    const SmoothnessCurve curve{0.5f, 0.5f};
    const ArgbColor plain{1, 0.5f, 0.25f, 0};
    const ArgbColor outside[] = {{1.5f, 0, 0, 0}, {1, -0.25f, 0, 0}, {1, 0, kNaN, 0},
                                 {1, 0, 0, kInf}};
    for (const ArgbColor& c : outside) {
        LevelTable8 two, three;
        two.Build(TwoColorRamp{plain, c, curve}, 12);
        three.Build(ThreeColorRamp{plain, c, plain, curve}, 12);
        EXPECT_TRUE(two.Empty());
        EXPECT_TRUE(three.Empty());
    }
    for (const SmoothnessCurve& bad : {SmoothnessCurve{kNaN, 1}, SmoothnessCurve{1.5f, -0.5f},
                                       SmoothnessCurve{1, 1}}) {
        LevelTable8 table;
        table.Build(TwoColorRamp{plain, plain, bad}, 12);
        EXPECT_TRUE(table.Empty());
    }
    // An empty table: the row is worked out.
    LevelTable8 empty;
    const TwoColorRamp wild{{1, 2, -1, 0}, {kNaN, 0.5f, 3, 1}, curve};
    ExpectAllDepths(LinearStyle{0, 0, 1, 0, 100}, wild, -10, 0, 120, "wild");
    std::vector<PF_Pixel8> row(120), want(120);
    FillRun(LinearStyle{0, 0, 1, 0, 100}, wild, empty, -10, 0, row.data(), row.size());
    FillRun(LinearStyle{0, 0, 1, 0, 100}, wild, -10, 0, want.data(), want.size());
    EXPECT_EQ(std::memcmp(row.data(), want.data(), row.size() * sizeof row[0]), 0);
}

// The 8-bit rows through the table against the per-pixel rule, at every
// style, on random geometry, ramps and run lengths.
TEST(GradientLevelTable, LookedUpRowsMatchThePerPixelRule)
{
    std::mt19937 rng(41);
    for (int round = 0; round < 200; ++round) {
        const float x0 = Point(rng), y0 = Point(rng);
        const float x1 = rng() % 6 == 0 ? x0 : Point(rng);
        const float y1 = rng() % 6 == 0 ? y0 : Point(rng);
        const int32_t x = int32_t(rng() % 601) - 300, y = int32_t(rng() % 601) - 300;
        const std::size_t count = rng() % 3 == 0 ? 200 + rng() % 400 : rng() % 40;
        const int log2_cells = 10 + int(rng() % 5);
        const TwoColorRamp two{UnitColour(rng), UnitColour(rng), UnitCurve(rng)};
        const ThreeColorRamp three{UnitColour(rng), UnitColour(rng), UnitColour(rng),
                                   UnitCurve(rng)};
        LevelTable8 two_table, three_table;
        two_table.Build(two, log2_cells);
        three_table.Build(three, log2_cells);
        for (int32_t kind = 1; kind <= 4; ++kind) {
            const GradientStyleFunction style = MakeStyleFunction(x0, y0, x1, y1, kind, StdFabs);
            std::visit([&](const auto& s) {
                std::vector<PF_Pixel8> row(count + 2, PF_Pixel8{7, 7, 7, 7});
                FillRun(s, two, two_table, x, y, row.data() + 1, count);
                for (std::size_t i = 0; i < count; ++i)
                    ASSERT_TRUE(SamePixel(row[i + 1], Expected<Depth8>(s, two, x + int32_t(i), y)))
                        << "two, round " << round << " style " << kind << " at " << i;
                FillRun(s, three, three_table, x, y, row.data() + 1, count);
                for (std::size_t i = 0; i < count; ++i)
                    ASSERT_TRUE(
                        SamePixel(row[i + 1], Expected<Depth8>(s, three, x + int32_t(i), y)))
                        << "three, round " << round << " style " << kind << " at " << i;
                EXPECT_TRUE(SamePixel(row[0], PF_Pixel8{7, 7, 7, 7}));
                EXPECT_TRUE(SamePixel(row[count + 1], PF_Pixel8{7, 7, 7, 7}));
            }, style);
        }
    }
}

// A coarse table over a steep ramp leaves most positions of a long row to be
// worked out: many more than one batch of them, for every style.
TEST(GradientLevelTable, RowsWithManyWorkedOutPositionsMatchThePerPixelRule)
{
    const SmoothnessCurve curve{0.3f, 1.0f - 0.3f};
    const ThreeColorRamp ramp{{0, 0, 1, 0.5f}, {1, 1, 0, 0.25f}, {0, 0.5f, 1, 1}, curve};
    LevelTable8 table;
    table.Build(ramp, 10);
    ASSERT_FALSE(table.Empty());
    constexpr std::size_t kCount = 9000;
    for (int32_t kind = 1; kind <= 4; ++kind) {
        const GradientStyleFunction style = MakeStyleFunction(-10.5f, 3, 8000, 40, kind, StdFabs);
        std::visit([&](const auto& s) {
            std::size_t marked = 0;
            for (std::size_t i = 0; i < kCount; ++i)
                marked += LookedUp(table, s(-500 + int32_t(i), 7)) == LevelTable8::kWorkOut;
            ASSERT_GT(marked, 2000u) << "style " << kind;
            std::vector<PF_Pixel8> row(kCount + 2, PF_Pixel8{7, 7, 7, 7});
            FillRun(s, ramp, table, -500, 7, row.data() + 1, kCount);
            for (std::size_t i = 0; i < kCount; ++i)
                ASSERT_TRUE(SamePixel(row[i + 1], Expected<Depth8>(s, ramp, -500 + int32_t(i), 7)))
                    << "style " << kind << " at " << i;
            EXPECT_TRUE(SamePixel(row[0], PF_Pixel8{7, 7, 7, 7}));
            EXPECT_TRUE(SamePixel(row[kCount + 1], PF_Pixel8{7, 7, 7, 7}));
        }, style);
    }
}

// Reflected and diamond take the host's absolute value once per pixel and
// use its answer as it is, whatever it is: an odd host (scales, keeps the
// sign of some arguments, returns NaN for others) gives the per-pixel rule's
// pixels, and each row calls it exactly once per pixel, with and without
// the table, at every depth and run length.
thread_local long g_host_calls = 0;

double OddHostAbs(double v)
{
    ++g_host_calls;
    if (v > 700.0) return std::nan("");
    if (v < -300.0) return v;   // stays negative
    return std::fabs(v) * 0.75 + (v > 0 ? 1e-9 : 0.0);
}

TEST(GradientLevelTable, HostAbsoluteValueIsCalledOncePerPixelAndUsed)
{
    std::mt19937 rng(53);
    for (int round = 0; round < 60; ++round) {
        const float x0 = Point(rng), y0 = Point(rng), x1 = Point(rng), y1 = Point(rng);
        const int32_t x = int32_t(rng() % 601) - 300, y = int32_t(rng() % 601) - 300;
        const std::size_t count = round % 3 == 0 ? 300 + rng() % 500 : rng() % 40;
        const ThreeColorRamp ramp{UnitColour(rng), UnitColour(rng), UnitColour(rng), UnitCurve(rng)};
        LevelTable8 table;
        table.Build(ramp, 10 + int(rng() % 5));
        for (int32_t kind : {3, 4}) {
            const GradientStyleFunction style = MakeStyleFunction(x0, y0, x1, y1, kind, OddHostAbs);
            std::visit([&](const auto& s) {
                std::vector<PF_Pixel8> row(count + 2, PF_Pixel8{7, 7, 7, 7});
                g_host_calls = 0;
                FillRun(s, ramp, table, x, y, row.data() + 1, count);
                ASSERT_EQ(g_host_calls, long(count)) << "round " << round << " style " << kind;
                for (std::size_t i = 0; i < count; ++i)
                    ASSERT_TRUE(SamePixel(row[i + 1], Expected<Depth8>(s, ramp, x + int32_t(i), y)))
                        << "round " << round << " style " << kind << " at " << i;
                EXPECT_TRUE(SamePixel(row[0], PF_Pixel8{7, 7, 7, 7}));
                EXPECT_TRUE(SamePixel(row[count + 1], PF_Pixel8{7, 7, 7, 7}));
                // The rows without the table, at every depth.
                std::vector<PF_Pixel16> row16(count);
                std::vector<PF_PixelFloat> row_float(count);
                g_host_calls = 0;
                FillRun(s, ramp, x, y, row.data() + 1, count);
                FillRun(s, ramp, x, y, row16.data(), count);
                FillRun(s, ramp, x, y, row_float.data(), count);
                ASSERT_EQ(g_host_calls, 3 * long(count)) << "round " << round << " style " << kind;
                ExpectAllDepths(s, ramp, x, y, count,
                                "round " + std::to_string(round) + " style " + std::to_string(kind));
            }, style);
        }
    }
}

// The fill job builds the table for a large 8-bit output: its pixels are
// still the per-pixel rule's, whatever the stripes.
TEST(GradientLevelTable, LargeFillsMatchThePerPixelRule)
{
    constexpr int32_t kWidth = 700, kHeight = 190;   // 2^11 cells
    std::vector<PF_Pixel8> pixels(std::size_t(kWidth) * kHeight);
    PF_EffectWorld world{};
    world.data = reinterpret_cast<PF_PixelPtr>(pixels.data());
    world.width = kWidth;
    world.height = kHeight;
    world.rowbytes = A_long(kWidth * sizeof(PF_Pixel8));
    for (int32_t kind = 1; kind <= 2; ++kind)
        for (int32_t style_kind = 1; style_kind <= 4; ++style_kind) {
            GradientSource source;
            source.kind = GradientKind(kind);
            source.style = GradientStyle(style_kind);
            source.start_x = 120.5f;
            source.start_y = 60;
            source.end_x = 600;
            source.end_y = 170.25f;
            source.start_color = ArgbColor{1, 1, 0, 0};
            source.middle_color = ArgbColor{0.8f, 1, 1, 0};
            source.end_color = ArgbColor{0.5f, 0.2f, 1, 1};
            source.smoothness = 0.7;
            GradientFillJob job(nullptr, nullptr, Depth8::kDepth, nullptr, &world, &source);
            ASSERT_FALSE(job.levels.Empty());
            for (int32_t i = 0; i < 5; ++i) ASSERT_EQ(job.RunStripe(i, 5, i == 0), PF_Err_NONE);
            const GradientStyleFunction style =
                MakeStyleFunction(source.start_x, source.start_y, source.end_x, source.end_y,
                                  style_kind, StdFabs);
            const SmoothnessCurve curve{0.7f, 1.0f - 0.7f};
            std::visit([&](const auto& s) {
                for (int32_t y = 0; y < kHeight; ++y)
                    for (int32_t x = 0; x < kWidth; ++x) {
                        const PF_Pixel8 want =
                            kind == 1 ? Expected<Depth8>(s, TwoColorRamp{source.start_color,
                                                                         source.end_color, curve},
                                                         x, y)
                                      : Expected<Depth8>(s, ThreeColorRamp{source.start_color,
                                                                           source.middle_color,
                                                                           source.end_color, curve},
                                                         x, y);
                        ASSERT_TRUE(SamePixel(pixels[std::size_t(y) * kWidth + x], want))
                            << "kind " << kind << " style " << style_kind << " at " << x << ","
                            << y;
                    }
            }, style);
        }
}

}  // namespace
}  // namespace Ombrix::GradientOverlay
