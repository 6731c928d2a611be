// The gradient overlay's styles and fill job over in-memory worlds: the
// position t of known pixels worked out by hand, a brute-force reference in
// double precision on random geometry, symmetry, the colour sources, and
// the three depths against each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fixture_set.h"
#include "gradient_fill_job.h"
#include "gradient_styles.h"
#include "framework/files/utf.h"
#include "gradients/grd.h"

namespace Ombrix::GradientOverlay {
namespace {

// Pixels of one depth behind a host world record; rows are padded so that
// code that ignores rowbytes writes where it is caught.
template <class Traits>
struct World {
    using Pixel = typename Traits::Pixel;
    World(int32_t width, int32_t height)
        : stride(width + 2), pixels(size_t(stride) * size_t(height), Pixel{0, 0, 0, 0})
    {
        world.data = reinterpret_cast<PF_PixelPtr>(pixels.data());
        world.rowbytes = A_long(stride * sizeof(Pixel));
        world.width = width;
        world.height = height;
    }
    const Pixel& at(int32_t x, int32_t y) const { return pixels[size_t(y) * stride + x]; }
    ArgbColor Unit(int32_t x, int32_t y) const
    {
        const Pixel& p = at(x, y);
        return {Traits::ToUnit(p.alpha), Traits::ToUnit(p.red), Traits::ToUnit(p.green),
                Traits::ToUnit(p.blue)};
    }
    int32_t stride;
    std::vector<Pixel> pixels;
    PF_EffectWorld world{};
};

double HostFloor(double v) { return std::floor(v); }
double HostFabs(double v) { return std::fabs(v); }

// The host callbacks the fill and the ramp sampler call.
struct FakeInData {
    FakeInData()
    {
        utils.ansi.floor = HostFloor;
        utils.ansi.fabs = HostFabs;
        in.utils = &utils;
    }
    PF_UtilCallbacks utils{};
    PF_InData in{};
};

float T(int32_t style, float x0, float y0, float x1, float y1, int32_t x, int32_t y)
{
    const GradientStyleFunction f = MakeStyleFunction(x0, y0, x1, y1, style, HostFabs);
    return std::visit([&](const auto& s) { return s(x, y); }, f);
}

// --- positions ---------------------------------------------------------------

struct PositionCase {
    const char* what;
    int32_t style;
    float x0, y0, x1, y1;
    int32_t x, y;
    float t;
};

// Worked out by hand. The padded length L + 1e-6 rounds back to L in single
// precision whenever L is a few units or more, except where noted.
const PositionCase kPositions[] = {
    {"linear half way, off axis", 1, 0, 0, 100, 0, 50, 7, 0.5f},
    {"linear before the start", 1, 0, 0, 100, 0, -3, 5, 0.0f},
    {"linear at the start", 1, 0, 0, 100, 0, 0, 40, 0.0f},
    {"linear at the end", 1, 0, 0, 100, 0, 100, 1, 1.0f},
    {"linear past the end", 1, 0, 0, 100, 0, 250, 1, 1.0f},
    {"linear a quarter", 1, 0, 0, 100, 0, 25, -9, 0.25f},
    {"linear pointing up", 1, 10, 110, 10, 10, 13, 85, 0.25f},
    {"radial on a 3-4-5 triangle", 2, 0, 0, 0, 100, 30, 40, 0.5f},
    {"radial beyond the radius", 2, 0, 0, 0, 100, 80, 80, 1.0f},
    {"radial at the centre", 2, 7, 7, 57, 7, 7, 7, 0.0f},
    {"reflected above the start", 3, 50, 50, 50, 150, 13, 30, 0.2f},
    {"reflected below the start", 3, 50, 50, 50, 150, 13, 70, 0.2f},
    {"diamond along the axis", 4, 0, 0, 100, 0, 40, 0, 0.4f},
    {"diamond across the axis", 4, 0, 0, 100, 0, 0, -40, 0.4f},
    {"diamond on the diagonal", 4, 0, 0, 100, 0, 20, 20, 0.4f},
    {"start equals end: linear", 1, 5, 5, 5, 5, 90, 3, 0.0f},
    {"start equals end: reflected", 3, 5, 5, 5, 5, 90, 3, 0.0f},
    {"start equals end: diamond", 4, 5, 5, 5, 5, 90, 3, 0.0f},
    {"start equals end: radial", 2, 5, 5, 5, 5, 6, 5, 1.0f},
    {"start equals end: radial at the start", 2, 5, 5, 5, 5, 5, 5, 0.0f},
};

TEST(GradientStyles, KnownPositions)
{
    for (const PositionCase& c : kPositions) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(T(c.style, c.x0, c.y0, c.x1, c.y1, c.x, c.y), c.t);
    }
}

TEST(GradientStyles, DiamondOfAShortGradientDividesByThePaddedLength)
{
    // L = 10 leaves room for the padding: L' = 10.000001 in single precision.
    const float padded = float(10.0 + double(1e-6f));
    EXPECT_GT(padded, 10.0f);
    const float t = T(4, 0, 0, 10, 0, 3, 4);
    EXPECT_EQ(t, 7.0f / padded);
    EXPECT_LT(t, 0.7f);
}

// The picture turns with the direction from start to end: a quarter turn of
// the end point around the start turns every t with it.
TEST(GradientStyles, QuarterTurnsTurnThePicture)
{
    const int32_t cx = 40, cy = 30;
    for (int32_t style = 1; style <= 4; ++style) {
        SCOPED_TRACE(style);
        for (int32_t dy = -25; dy <= 25; dy += 5)
            for (int32_t dx = -25; dx <= 25; dx += 5) {
                const float east = T(style, cx, cy, cx + 20, cy, cx + dx, cy + dy);
                const float south = T(style, cx, cy, cx, cy + 20, cx - dy, cy + dx);
                const float west = T(style, cx, cy, cx - 20, cy, cx - dx, cy - dy);
                EXPECT_EQ(east, south) << dx << "," << dy;
                EXPECT_EQ(east, west) << dx << "," << dy;
            }
    }
}

// Radial, reflected and diamond are point-symmetric about the start.
TEST(GradientStyles, SymmetricAboutTheStart)
{
    const int32_t cx = 50, cy = 40;
    for (int32_t style = 2; style <= 4; ++style) {
        SCOPED_TRACE(style);
        for (int32_t dy = -30; dy <= 30; dy += 3)
            for (int32_t dx = -30; dx <= 30; dx += 7)
                EXPECT_EQ(T(style, cx, cy, 80, 71, cx + dx, cy + dy),
                          T(style, cx, cy, 80, 71, cx - dx, cy - dy));
    }
}

// Every style against the geometry in double precision, on random points
// and directions at any angle.
TEST(GradientStyles, MatchAReferenceAtAnyAngle)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-200, 200);
    for (int round = 0; round < 400; ++round) {
        const float x0 = float(coord(rng)), y0 = float(coord(rng));
        const float x1 = float(coord(rng)), y1 = float(coord(rng));
        const double lx = double(x1) - x0, ly = double(y1) - y0;
        const double length = std::hypot(lx, ly);
        if (length < 20.0) continue;
        const double ux = lx / length, uy = ly / length;
        const int32_t x = coord(rng), y = coord(rng);
        const double p = x - double(x0), q = y - double(y0);
        const double along = p * ux + q * uy, across = -p * uy + q * ux;
        const double expected[5] = {0, along / length, std::hypot(p, q) / length,
                                    std::fabs(along) / length,
                                    (std::fabs(along) + std::fabs(across)) / length};
        for (int32_t style = 1; style <= 4; ++style) {
            const double want = std::clamp(expected[style], 0.0, 1.0);
            EXPECT_NEAR(T(style, x0, y0, x1, y1, x, y), want, 2e-5)
                << "style " << style << " round " << round;
        }
    }
}

TEST(GradientStyles, NotANumberGivesTheStart)
{
    const float nan = std::nanf("");
    for (int32_t style = 1; style <= 4; ++style) {
        EXPECT_EQ(T(style, nan, 0, 10, 0, 3, 3), 0.0f);
        EXPECT_EQ(T(style, 0, 0, nan, 0, 3, 3), 0.0f);
    }
    EXPECT_EQ(ClampUnit(std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ(ClampUnit(-std::numeric_limits<float>::infinity()), 0.0f);
}

// --- fill -----------------------------------------------------------------------

const ArgbColor kRed{1, 1, 0, 0};
const ArgbColor kWhite{1, 1, 1, 1};
const ArgbColor kYellow{1, 1, 1, 0};

// A source running left to right over x = 0..100 of its world.
GradientSource Horizontal(int32_t kind, double smoothness)
{
    GradientSource s;
    s.start_x = 0;
    s.end_x = 100;
    s.kind = GradientKind(kind);
    s.style = kStyleLinear;
    s.start_color = kRed;
    s.middle_color = kYellow;
    s.end_color = kWhite;
    s.smoothness = smoothness;
    return s;
}

template <class Traits>
void Fill(World<Traits>& world, const GradientSource& source, int32_t stripes = 1,
          const PixelRect* rect = nullptr)
{
    FakeInData host;
    GradientFillJob job(&host.in, nullptr, Traits::kDepth, nullptr, &world.world, &source);
    if (rect != nullptr) job.SetRect(*rect);
    for (int32_t i = 0; i < stripes; ++i) ASSERT_EQ(job.RunStripe(i, stripes, i == 0), PF_Err_NONE);
}

struct ColorCase {
    const char* what;
    int32_t kind;
    double smoothness;
    int32_t x;
    PF_Pixel8 pixel;   // alpha, red, green, blue
};

// 8-bit values by hand: channel c gives trunc(c x 255 + 0.5).
const ColorCase kColors[] = {
    {"two colours, start", 1, 1.0, 0, {255, 255, 0, 0}},
    {"two colours, end", 1, 1.0, 100, {255, 255, 255, 255}},
    {"two colours, a quarter, linear", 1, 0.0, 25, {255, 255, 64, 64}},        // 0.25
    {"two colours, a quarter, smooth", 1, 1.0, 25, {255, 255, 40, 40}},        // 0.15625
    {"two colours, half, smooth", 1, 1.0, 50, {255, 255, 128, 128}},           // 0.5
    {"three colours, start", 2, 0.0, 0, {255, 255, 0, 0}},
    {"three colours, a quarter", 2, 0.0, 25, {255, 255, 128, 0}},              // half to yellow
    {"three colours, middle", 2, 0.0, 50, {255, 255, 255, 0}},
    {"three colours, three quarters", 2, 0.0, 75, {255, 255, 255, 128}},      // half to white
    {"three colours, end", 2, 1.0, 100, {255, 255, 255, 255}},
};

TEST(GradientFill, TwoAndThreeColoursAtKnownPositions)
{
    World<Depth8> world(101, 2);
    for (const ColorCase& c : kColors) {
        SCOPED_TRACE(c.what);
        const GradientSource source = Horizontal(c.kind, c.smoothness);
        Fill(world, source);
        const PF_Pixel8& p = world.at(c.x, 1);
        EXPECT_EQ(p.alpha, c.pixel.alpha);
        EXPECT_EQ(p.red, c.pixel.red);
        EXPECT_EQ(p.green, c.pixel.green);
        EXPECT_EQ(p.blue, c.pixel.blue);
    }
}

TEST(GradientFill, OpacityIsBlendedLikeAColourChannel)
{
    GradientSource source = Horizontal(1, 0.0);
    source.start_color.alpha = 0.0f;
    World<Depth8> world(101, 1);
    Fill(world, source);
    EXPECT_EQ(world.at(0, 0).alpha, 0);
    EXPECT_EQ(world.at(50, 0).alpha, 128);
    EXPECT_EQ(world.at(100, 0).alpha, 255);
}

TEST(GradientFill, WritesOnlyItsRectangleAndStripesAgree)
{
    const GradientSource source = Horizontal(2, 0.5);
    const PixelRect rect{10, 3, 90, 17};
    World<Depth16> whole(100, 20), striped(100, 20);
    Fill(whole, source, 1, &rect);
    Fill(striped, source, 7, &rect);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            const bool inside = x >= 10 && x < 90 && y >= 3 && y < 17;
            EXPECT_EQ(whole.at(x, y).alpha != 0, inside) << x << "," << y;
            EXPECT_EQ(whole.at(x, y).green, striped.at(x, y).green) << x << "," << y;
        }
    // A rectangle reaching past the world is cut to it.
    const PixelRect beyond{-50, -50, 500, 500};
    World<Depth8> small(5, 4);
    Fill(small, source, 3, &beyond);
    for (int32_t x = 0; x < small.stride; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(small.pixels[size_t(x)].alpha, x < 5 ? 255 : 0);   // the row padding stays
    }
}

TEST(GradientFill, UnknownKindWritesNothing)
{
    GradientSource source = Horizontal(4, 0.0);
    World<DepthFloat> world(10, 3);
    Fill(world, source);
    for (const auto& p : world.pixels) EXPECT_EQ(p.alpha, 0.0f);
}

template <class Traits>
World<Traits> FillAll(const GradientSource& source)
{
    World<Traits> world(64, 48);
    Fill(world, source, 3);
    return world;
}

// The same picture at every depth, to within the coarser depth's step.
TEST(GradientFill, AllDepthsAgree)
{
    for (int32_t style = 1; style <= 4; ++style)
        for (int32_t kind = 1; kind <= 2; ++kind) {
            SCOPED_TRACE(std::to_string(style) + "/" + std::to_string(kind));
            GradientSource source = Horizontal(kind, 0.7);
            source.style = GradientStyle(style);
            source.start_x = 20;
            source.start_y = 30;
            source.end_x = 50;
            source.end_y = 9;
            source.start_color.alpha = 0.25f;
            const auto w8 = FillAll<Depth8>(source);
            const auto w16 = FillAll<Depth16>(source);
            const auto wf = FillAll<DepthFloat>(source);
            for (int32_t y = 0; y < 48; ++y)
                for (int32_t x = 0; x < 64; ++x) {
                    const ArgbColor a = w8.Unit(x, y), b = w16.Unit(x, y), c = wf.Unit(x, y);
                    EXPECT_NEAR(a.green, c.green, 0.5 / 255 + 1e-6);
                    EXPECT_NEAR(a.alpha, c.alpha, 0.5 / 255 + 1e-6);
                    EXPECT_NEAR(b.green, c.green, 0.5 / 32768 + 1e-6);
                    EXPECT_NEAR(b.blue, c.blue, 0.5 / 32768 + 1e-6);
                }
        }
}

TEST(GradientFill, ColourRampIsReadAlongTheGradient)
{
    FakeInData host;
    GradientSource source = Horizontal(kKindColorRamp, 0.0);
    source.ramp.reset(new ColorRamp(0, &host.in, nullptr, nullptr, false));
    source.ramp->samples = {ArgbColor{1, 1, 0, 0}, ArgbColor{1, 0, 0, 1}};
    World<DepthFloat> world(101, 1);
    Fill(world, source);
    EXPECT_FLOAT_EQ(world.at(25, 0).red, 0.75f);
    EXPECT_FLOAT_EQ(world.at(25, 0).blue, 0.25f);
    EXPECT_EQ(world.at(0, 0).red, 1.0f);
    EXPECT_EQ(world.at(100, 0).blue, 1.0f);

    source.ramp->reverse = true;
    Fill(world, source);
    EXPECT_FLOAT_EQ(world.at(25, 0).red, 0.25f);
    EXPECT_FLOAT_EQ(world.at(25, 0).blue, 0.75f);
}

// A gradient preset file as saved by the editor: its stops come out where
// the file puts them. The file's second stop is RGB (255, 237.996, 52) at
// 2048 of 4096, its third HSB (124.2334, 88.627 %, 92.549 %) at 3245; both
// transparency stops are 100 %.
TEST(GradientFill, PresetFileDrawsItsStopColours)
{
    OMBRIX_REQUIRE_FIXTURES();
    GrdFile file(Utf8ToUtf16(ombrix_fixtures::Path("grd/my-custom-gradient-3-rgb.grd")));
    ASSERT_EQ(file.items.size(), 1u) << file.message;
    GradientSource source;
    source.kind = kKindGradientPreset;
    source.style = kStyleLinear;
    source.end_x = 4096;
    source.evaluator.reset(new GradientEvaluator());
    BuildGradientEvaluator(*source.evaluator, *file.items[0]);
    ASSERT_TRUE(source.evaluator->ready);

    World<Depth8> world(4097, 1);
    Fill(world, source, 4);
    const PF_Pixel8& rgb = world.at(2048, 0);
    EXPECT_EQ(rgb.alpha, 255);
    EXPECT_EQ(rgb.red, 255);
    EXPECT_EQ(rgb.green, 238);
    EXPECT_EQ(rgb.blue, 52);

    // HSB by hand: h / 60 = 2.0706, sector 2 gives (p, v, r) with
    // p = (1 - s) v = 0.10525, r = (1 - (1 - f) s) v = 0.16313.
    const PF_Pixel8& hsb = world.at(3245, 0);
    EXPECT_EQ(hsb.alpha, 255);
    EXPECT_NEAR(hsb.red, 27, 1);
    EXPECT_NEAR(hsb.green, 236, 1);
    EXPECT_NEAR(hsb.blue, 42, 1);

    // Reversed, the same colours sit mirrored.
    source.evaluator->reverse = true;
    World<Depth8> mirrored(4097, 1);
    Fill(mirrored, source);
    EXPECT_EQ(mirrored.at(2048, 0).green, 238);
    EXPECT_EQ(mirrored.at(4096 - 3245, 0).green, hsb.green);
}

}  // namespace
}  // namespace Ombrix::GradientOverlay
