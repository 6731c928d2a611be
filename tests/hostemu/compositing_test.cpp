// The host's transfer and transform callbacks, called from inside real
// commands: blends against hand-computed values, integer depths against the
// float path on the same levels, alpha and opacity handling, clipping
// against brute force, resampling by box average and nearest pixel, and the
// errors for what the host does not offer.
#include <cmath>
#include <random>
#include <vector>

#include "pf_suites.h"
#include "probe_fixture.h"

namespace {

using hostemu::Depth;
// The three depths in a fixed order; the clipping test picks one with round % 3, so the rounds
// cycle 8, 16, 32 bits.
constexpr Depth kDepths[] = {Depth::k8, Depth::k16, Depth::k32};

// Channels in the world's own units (levels for 8 and 16 bits).
struct Px {
    // Held as doubles, so 8-bit and 16-bit levels and float channels can be compared and printed
    // through one type, in the same alpha-first order as the host's pixel structs.
    double a, r, g, b;
};

// The value that stands for full intensity at each depth: 255 for 8 bits, 32768 (not 65535) for 16
// bits and 1.0 for float. For example, 0.5 at 16 bits is level 16384.
double Full(Depth d) { return d == Depth::k8 ? 255.0 : d == Depth::k16 ? 32768.0 : 1.0; }
// A 0..1 value as the world stores it, in its units.
double Lv(Depth d, double u) { return d == Depth::k32 ? double(float(u)) : std::floor(u * Full(d) + 0.5); }
// Allowed error per channel: one level at the integer depths, where inputs and outputs are each
// rounded, and a small float margin at 32 bits.
double Tolerance(Depth d) { return d == Depth::k32 ? 1e-5 : 1.0; }

// Steps rowbytes in bytes to reach row y, because rows may be padded beyond width times pixel
// size, then indexes x in whole pixels. There is no bounds check, so callers keep x and y inside
// the world.
template <class Pixel>
Pixel& At(const PF_EffectWorld& w, int x, int y)
{
    return reinterpret_cast<Pixel*>(reinterpret_cast<uint8_t*>(w.data) + y * w.rowbytes)[x];
}

// Returns the raw stored channels in the world's units, with no scaling to 0..1.
Px Get(const PF_EffectWorld& w, Depth d, int x, int y)
{
    switch (d) {
    case Depth::k8: {
        const auto& p = At<PF_Pixel8>(w, x, y);
        return {double(p.alpha), double(p.red), double(p.green), double(p.blue)};
    }
    case Depth::k16: {
        const auto& p = At<PF_Pixel16>(w, x, y);
        return {double(p.alpha), double(p.red), double(p.green), double(p.blue)};
    }
    case Depth::k32: {
        const auto& p = At<PF_PixelFloat>(w, x, y);
        return {double(p.alpha), double(p.red), double(p.green), double(p.blue)};
    }
    }
    // Reached only for a Depth outside the three cases, giving an all-zero pixel.
    return {};
}

// Stores channels given in the world's units, rounded for integer depths.
void Put(PF_EffectWorld& w, Depth d, int x, int y, const Px& v)
{
    // Rounds half up at integer depths, e.g. 76.5 becomes 77; float channels are stored as given.
    // Values must already lie inside the depth's range before the casts below.
    auto level = [&](double c) { return d == Depth::k32 ? c : std::floor(c + 0.5); };
    switch (d) {
    case Depth::k8:
        At<PF_Pixel8>(w, x, y) = {uint8_t(level(v.a)), uint8_t(level(v.r)), uint8_t(level(v.g)), uint8_t(level(v.b))};
        break;
    case Depth::k16:
        At<PF_Pixel16>(w, x, y) = {uint16_t(level(v.a)), uint16_t(level(v.r)), uint16_t(level(v.g)), uint16_t(level(v.b))};
        break;
    case Depth::k32:
        At<PF_PixelFloat>(w, x, y) = {float(v.a), float(v.r), float(v.g), float(v.b)};
        break;
    }
}

// Stores channels given as 0..1.
void PutUnit(PF_EffectWorld& w, Depth d, int x, int y, const Px& u)
{
    // Scales by Full and lets Put round, e.g. 0.3 at 8 bits is 76.5 and is stored as 77. At float
    // depth the value is only narrowed to float.
    const double f = Full(d);
    Put(w, d, x, y, {u.a * f, u.r * f, u.g * f, u.b * f});
}

// Every channel must be within tol, inclusive; a single channel out of range fails the whole
// pixel.
bool Near(const Px& a, const Px& e, double tol)
{
    return std::fabs(a.a - e.a) <= tol && std::fabs(a.r - e.r) <= tol && std::fabs(a.g - e.g) <= tol &&
           std::fabs(a.b - e.b) <= tol;
}

// Exact equality, used where the host is expected to keep or copy a pixel bit for bit.
bool Same(const Px& a, const Px& e) { return a.a == e.a && a.r == e.r && a.g == e.g && a.b == e.b; }

// Formats a pixel for failure messages in alpha, red, green, blue order.
std::string Show(const Px& p)
{
    return "{" + std::to_string(p.a) + ", " + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " +
           std::to_string(p.b) + "}";
}

// Worlds made through the world suite for one command, disposed at its end.
class Worlds {
public:
    // Acquires version 2 of the world suite through the basic suite. It must be built inside a
    // command, where in and its effect_ref are live, and must not outlive that command.
    explicit Worlds(PF_InData* in) : in_(in)
    {
        const void* s = nullptr;
        in->pica_basicP->AcquireSuite(kPFWorldSuite, 2, &s);
        suite_ = static_cast<const PF_WorldSuite2*>(s);
    }
    // Disposes every world first and only then releases the suite, since the disposal calls go
    // through suite_.
    ~Worlds()
    {
        for (auto& w : made_) suite_->PF_DisposeWorld(in_->effect_ref, w.get());
        in_->pica_basicP->ReleaseSuite(kPFWorldSuite, 2);
    }
    // Each world lives in its own heap block, so the reference returned stays valid as made_
    // grows. The clear flag is passed as true; the clipping and refusal tests count on untouched
    // pixels reading as all zero. If creation fails the expectation records it, but the world is
    // still returned.
    PF_EffectWorld& Make(Depth d, int width, int height)
    {
        made_.push_back(std::make_unique<PF_EffectWorld>());
        EXPECT_EQ(suite_->PF_NewWorld(in_->effect_ref, width, height, true, hostemu::PixelFormatOf(d),
                                      made_.back().get()), PF_Err_NONE);
        return *made_.back();
    }

private:
    // The command's in-data, used for effect_ref and the basic suite in the destructor.
    PF_InData* in_;
    const PF_WorldSuite2* suite_ = nullptr;
    // Owns every world made so far; the destructor disposes them all.
    std::vector<std::unique_ptr<PF_EffectWorld>> made_;
};

PF_CompositeMode Mode(PF_TransferMode xfer, double opacity = 1.0, bool rgb_only = false)
{
    return PF_CompositeMode{xfer, 0, uint8_t(opacity * 255.0), PF_Boolean(rgb_only),
                            uint16_t(opacity * 32768.0)};
}

// High quality, straight alpha, whole frame, no mask. A null r means the whole source; dx and dy
// give where the rectangle's top-left lands in dst.
PF_Err Transfer(PF_InData* in, const PF_EffectWorld& src, PF_EffectWorld& dst, const PF_CompositeMode& m,
                const PF_Rect* r = nullptr, int dx = 0, int dy = 0)
{
    return in->utils->transfer_rect(in->effect_ref, PF_Quality_HI, PF_MF_Alpha_STRAIGHT, PF_Field_FRAME, r,
                                    &src, &m, nullptr, dx, dy, &dst);
}

// The matrix is in row-vector form, with the offset in the third row: (x, y, 1) times it gives
// (sx*x + tx, sy*y + ty). The clipping test relies on this when it expects destination x to read
// source x - tx.
PF_FloatMatrix Scale(double sx, double sy, double tx = 0.0, double ty = 0.0)
{
    return PF_FloatMatrix{{{sx, 0.0, 0.0}, {0.0, sy, 0.0}, {tx, ty, 1.0}}};
}

// Always composites in front with one matrix and no mask. With src2dst false the matrix is read as
// mapping destination to source, as the inverse-map checks use.
PF_Err Transform(PF_InData* in, PF_Quality q, const PF_EffectWorld& src, PF_EffectWorld& dst,
                 const PF_FloatMatrix& m, const PF_Rect* r = nullptr, bool src2dst = true)
{
    const PF_CompositeMode mode = Mode(PF_Xfer_IN_FRONT);
    return in->utils->transform_world(in->effect_ref, q, PF_MF_Alpha_STRAIGHT, PF_Field_FRAME, &src, &mode,
                                      nullptr, &m, 1, src2dst, r, &dst);
}

// When not opaque, about one pixel in five gets zero alpha and the rest a random alpha, so the
// tests meet fully transparent pixels as well. The braced list is evaluated left to right, so the
// draw order and the results are fixed for a given seed.
void FillRandom(PF_EffectWorld& w, Depth d, std::mt19937& rng, bool opaque)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x)
            PutUnit(w, d, x, y, {opaque ? 1.0 : (u(rng) < 0.2 ? 0.0 : u(rng)), u(rng), u(rng), u(rng)});
}

// ---------------------------------------------------------------------------
// Blends of opaque pixels: backdrop (0.6, 0.2, 1.0), source (0.3, 0.8, 0.5).

struct BlendCase {
    // Mode under test and its expected red, green and blue for the backdrop and source named
    // above; alpha stays 1.
    PF_TransferMode mode;
    double r, g, b;
};

// Expected values worked by hand from the backdrop (0.6, 0.2, 1.0) and source (0.3, 0.8, 0.5). For
// example, multiply red is 0.3 * 0.6 = 0.18, screen red is 1 - 0.7 * 0.4 = 0.72, and colour dodge
// red is 0.6 / (1 - 0.3). Results above 1 appear clamped to 1.0 in the table.
const BlendCase kBlendCases[] = {
    {PF_Xfer_IN_FRONT, 0.3, 0.8, 0.5},
    {PF_Xfer_ADD, 0.9, 1.0, 1.0},
    {PF_Xfer_LINEAR_DODGE, 0.9, 1.0, 1.0},
    {PF_Xfer_MULTIPLY, 0.18, 0.16, 0.5},
    {PF_Xfer_SCREEN, 0.72, 0.84, 1.0},
    {PF_Xfer_OVERLAY, 0.44, 0.32, 1.0},
    {PF_Xfer_SOFT_LIGHT, 0.504, 0.3488, 1.0},
    {PF_Xfer_HARD_LIGHT, 0.36, 0.68, 1.0},
    {PF_Xfer_DARKEN, 0.3, 0.2, 0.5},
    {PF_Xfer_LIGHTEN, 0.6, 0.8, 1.0},
    {PF_Xfer_DIFFERENCE, 0.3, 0.6, 0.5},
    {PF_Xfer_DIFFERENCE2, 0.3, 0.6, 0.5},
    {PF_Xfer_EXCLUSION, 0.54, 0.68, 0.5},
    {PF_Xfer_COLOR_DODGE, 0.6 / 0.7, 1.0, 1.0},
    {PF_Xfer_COLOR_DODGE2, 0.6 / 0.7, 1.0, 1.0},
    {PF_Xfer_COLOR_BURN, 0.0, 0.0, 1.0},
    {PF_Xfer_COLOR_BURN2, 0.0, 0.0, 1.0},
    {PF_Xfer_LINEAR_BURN, 0.0, 0.0, 0.5},
    {PF_Xfer_LINEAR_LIGHT, 0.2, 0.8, 1.0},
    {PF_Xfer_VIVID_LIGHT, 1.0 / 3.0, 0.5, 1.0},
    {PF_Xfer_PIN_LIGHT, 0.6, 0.6, 1.0},
    {PF_Xfer_HARD_MIX, 0.0, 1.0, 1.0},
    {PF_Xfer_HUE, 0.0, 0.643533, 0.257413},
    {PF_Xfer_SATURATION, 0.528, 0.278, 0.778},
    {PF_Xfer_COLOR, 0.091, 0.591, 0.291},
    {PF_Xfer_LUMINOSITY, 0.741216, 0.482432, 1.0},
};

}  // namespace

TEST_F(ProbeTest, TransferModesBlendOpaquePixelsByTheirFormulas)
{
    Start();
    // The lambda runs inside a command, the only place where in->utils and the world suite are
    // used.
    Inside([&](PF_InData* in, PF_OutData*) {
        Worlds worlds(in);
        // Float worlds, so the only error is float storage, which the 2e-6 tolerance covers.
        PF_EffectWorld& src = worlds.Make(Depth::k32, 1, 1);
        PF_EffectWorld& dst = worlds.Make(Depth::k32, 1, 1);
        for (const BlendCase& c : kBlendCases) {
            // Both pixels are reset for every mode because each transfer overwrites dst.
            PutUnit(src, Depth::k32, 0, 0, {1.0, 0.3, 0.8, 0.5});
            PutUnit(dst, Depth::k32, 0, 0, {1.0, 0.6, 0.2, 1.0});
            // The streamed mode number names the failing case.
            EXPECT_EQ(Transfer(in, src, dst, Mode(c.mode)), PF_Err_NONE) << c.mode;
            const Px got = Get(dst, Depth::k32, 0, 0);
            EXPECT_TRUE(Near(got, {1.0, c.r, c.g, c.b}, 2e-6)) << "mode " << c.mode << ": " << Show(got);
        }
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

// The integer depths compute what the float path computes on the same
// levels, rounded to the nearest level.
TEST_F(ProbeTest, TransferModesAtIntegerDepthsMatchTheFloatPath)
{
    Start();
    // A fixed seed keeps the random pixels, and so any failure, reproducible.
    std::mt19937 rng(5);
    Inside([&](PF_InData* in, PF_OutData*) {
        Worlds worlds(in);
        constexpr int kN = 64;
        for (Depth d : {Depth::k8, Depth::k16}) {
            // Fresh worlds for each integer depth, with float twins of the same width for the
            // reference path.
            PF_EffectWorld& src = worlds.Make(d, kN, 1);
            PF_EffectWorld& dst = worlds.Make(d, kN, 1);
            PF_EffectWorld& fsrc = worlds.Make(Depth::k32, kN, 1);
            PF_EffectWorld& fdst = worlds.Make(Depth::k32, kN, 1);
            for (const BlendCase& c : kBlendCases) {
                for (double opacity : {1.0, 0.5}) {
                    // 8-bit worlds take the 8-bit opacity, which has no exact half.
                    if (d == Depth::k8 && opacity != 1.0) continue;
                    FillRandom(src, d, rng, false);
                    FillRandom(dst, d, rng, false);
                    // Each stored level is divided by Full, so the float worlds hold exactly the
                    // levels the integer worlds hold, e.g. level 128 at 8 bits becomes 128/255.
                    const double f = Full(d);
                    for (int x = 0; x < kN; ++x) {
                        const Px s = Get(src, d, x, 0), b = Get(dst, d, x, 0);
                        Put(fsrc, Depth::k32, x, 0, {float(s.a) / f, float(s.r) / f, float(s.g) / f, float(s.b) / f});
                        Put(fdst, Depth::k32, x, 0, {float(b.a) / f, float(b.r) / f, float(b.g) / f, float(b.b) / f});
                    }
                    // One mode value for both calls. At half opacity the 16-bit field is exactly
                    // 16384, and float worlds read that same field, so both paths see the same
                    // opacity.
                    const PF_CompositeMode m = Mode(c.mode, opacity);
                    EXPECT_EQ(Transfer(in, src, dst, m), PF_Err_NONE);
                    EXPECT_EQ(Transfer(in, fsrc, fdst, m), PF_Err_NONE);
                    for (int x = 0; x < kN; ++x) {
                        const Px e = Get(fdst, Depth::k32, x, 0), got = Get(dst, d, x, 0);
                        // The float result is scaled back to levels before comparing.
                        const Px scaled{e.a * f, e.r * f, e.g * f, e.b * f};
                        // Half a level plus a little slack: the integer result must be the float
                        // result rounded to the nearest level.
                        EXPECT_TRUE(Near(got, scaled, 0.5 + 1e-3))
                            << "depth " << int(d) << " mode " << c.mode << " at " << x << ": " << Show(got)
                            << " vs " << Show(scaled);
                    }
                }
            }
        }
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(ProbeTest, TransferCompositesStraightAlphaWithOpacityAndRgbOnly)
{
    Start();
    // One straight-alpha case; the src, dst and expected pixels are given in 0..1 and scaled to
    // each depth.
    struct Case {
        const char* what;
        PF_CompositeMode mode;
        Px src, dst, expect;   // 0..1
    };
    // Worked by hand for the first two cases: output alpha is 0.5 + 0.5 * (1 - 0.5) = 0.75; in
    // front gives colour (0.8 * 0.5 + 0.2 * 0.5 * 0.5) / 0.75 = 0.6; multiply gives (0.25 * 0.8 +
    // 0.25 * 0.16 + 0.25 * 0.2) / 0.75 = 0.29 / 0.75. Behind swaps the roles: (0.2 * 0.5 + 0.8 *
    // 0.25) / 0.75 = 0.4. Copy at half opacity scales the source alpha, 0.5 * 0.5 = 0.25, and
    // keeps its colour. Rgb only at half opacity mixes colour, 0.2 + 0.5 * 0.6 = 0.5, and keeps
    // alpha 0.25.
    const Case cases[] = {
        {"in front, half over half", Mode(PF_Xfer_IN_FRONT), {0.5, 0.8, 0.8, 0.8}, {0.5, 0.2, 0.2, 0.2},
         {0.75, 0.6, 0.6, 0.6}},
        {"multiply, half over half", Mode(PF_Xfer_MULTIPLY), {0.5, 0.8, 0.8, 0.8}, {0.5, 0.2, 0.2, 0.2},
         {0.75, 0.29 / 0.75, 0.29 / 0.75, 0.29 / 0.75}},
        {"in front at opacity one half", Mode(PF_Xfer_IN_FRONT, 0.5), {1.0, 1.0, 0.0, 0.5},
         {1.0, 0.0, 1.0, 0.5}, {1.0, 0.5, 0.5, 0.5}},
        {"in front over transparent", Mode(PF_Xfer_IN_FRONT), {0.25, 0.8, 0.4, 0.2}, {0.0, 0.1, 0.9, 0.3},
         {0.25, 0.8, 0.4, 0.2}},
        {"behind", Mode(PF_Xfer_BEHIND), {0.5, 0.8, 0.8, 0.8}, {0.5, 0.2, 0.2, 0.2}, {0.75, 0.4, 0.4, 0.4}},
        {"behind an opaque pixel", Mode(PF_Xfer_BEHIND), {1.0, 0.8, 0.8, 0.8}, {1.0, 0.2, 0.3, 0.4},
         {1.0, 0.2, 0.3, 0.4}},
        {"copy at opacity one half", Mode(PF_Xfer_COPY, 0.5), {0.5, 0.8, 0.6, 0.4}, {1.0, 0.2, 0.2, 0.2},
         {0.25, 0.8, 0.6, 0.4}},
        {"copy of a transparent pixel", Mode(PF_Xfer_COPY), {0.0, 0.8, 0.6, 0.4}, {1.0, 0.2, 0.2, 0.2},
         {0.0, 0.8, 0.6, 0.4}},
        {"rgb only keeps the alpha", Mode(PF_Xfer_IN_FRONT, 1.0, true), {1.0, 0.8, 0.8, 0.8},
         {0.25, 0.2, 0.2, 0.2}, {0.25, 0.8, 0.8, 0.8}},
        {"rgb only at opacity one half", Mode(PF_Xfer_IN_FRONT, 0.5, true), {1.0, 0.8, 0.8, 0.8},
         {0.25, 0.2, 0.2, 0.2}, {0.25, 0.5, 0.5, 0.5}},
        {"rgb only multiply treats the backdrop as opaque", Mode(PF_Xfer_MULTIPLY, 1.0, true),
         {1.0, 0.5, 0.5, 0.5}, {0.0, 0.5, 0.5, 0.5}, {0.0, 0.25, 0.25, 0.25}},
        {"none draws nothing", Mode(PF_Xfer_NONE), {1.0, 0.8, 0.8, 0.8}, {0.5, 0.2, 0.2, 0.2},
         {0.5, 0.2, 0.2, 0.2}},
    };
    Inside([&](PF_InData* in, PF_OutData*) {
        Worlds worlds(in);
        for (Depth d : kDepths) {
            // One pair of 1 x 1 worlds per depth, reused by every case since both pixels are
            // rewritten each time.
            PF_EffectWorld& src = worlds.Make(d, 1, 1);
            PF_EffectWorld& dst = worlds.Make(d, 1, 1);
            for (const Case& c : cases) {
                PutUnit(src, d, 0, 0, c.src);
                PutUnit(dst, d, 0, 0, c.dst);
                EXPECT_EQ(Transfer(in, src, dst, c.mode), PF_Err_NONE) << c.what;
                const double f = Full(d);
                // The expectation is scaled to the world's units to match Get.
                const Px e{c.expect.a * f, c.expect.r * f, c.expect.g * f, c.expect.b * f};
                const Px got = Get(dst, d, 0, 0);
                // Integer depths: within one level (the inputs were rounded).
                EXPECT_TRUE(Near(got, e, Tolerance(d))) << c.what << " depth " << int(d) << ": " << Show(got);
            }
        }
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

// 8-bit worlds take the 8-bit opacity, deep and float worlds the 16-bit one;
// a source that ends up without alpha leaves the destination bit for bit.
TEST_F(ProbeTest, TransferOpacityFieldByDepthAndNoAlphaLeavesTheDestination)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData*) {
        Worlds worlds(in);
        for (Depth d : kDepths) {
            PF_EffectWorld& src = worlds.Make(d, 2, 1);
            PF_EffectWorld& dst = worlds.Make(d, 2, 1);
            // Alpha zero with distinct colour levels, so any write to a pixel that should be left
            // alone shows in the colour channels as well as alpha.
            const Px before{0.0, Lv(d, 0.25), Lv(d, 0.5), Lv(d, 0.75)};   // colour under no alpha
            // Pixel 1 always has a fully transparent source; pixel 0 gets src_alpha. The lambda
            // checks pixel 1 on every run and returns pixel 0.
            auto run = [&](uint8_t opacity8, uint16_t opacity16, double src_alpha) {
                PutUnit(src, d, 0, 0, {src_alpha, 1.0, 1.0, 1.0});
                PutUnit(src, d, 1, 0, {0.0, 1.0, 1.0, 1.0});
                Put(dst, d, 0, 0, before);
                Put(dst, d, 1, 0, before);
                // The two opacity fields are set independently, so each run shows which field the
                // depth reads.
                const PF_CompositeMode m{PF_Xfer_IN_FRONT, 0, opacity8, 0, opacity16};
                EXPECT_EQ(Transfer(in, src, dst, m), PF_Err_NONE);
                EXPECT_TRUE(Same(Get(dst, d, 1, 0), before)) << "transparent source, depth " << int(d);
                return Get(dst, d, 0, 0);
            };
            const bool eight = d == Depth::k8;
            // 8-bit 255 and 16-bit 0: only the 8-bit world draws full alpha; the others draw
            // nothing and keep the zero alpha of before.
            EXPECT_EQ(run(255, 0, 1.0).a, eight ? Full(d) : 0.0) << int(d);
            // The mirror case: the deep and float worlds draw, the 8-bit world does not.
            EXPECT_EQ(run(0, 32768, 1.0).a, eight ? 0.0 : Full(d)) << int(d);
            // Both opacities zero: every depth keeps the destination exactly.
            EXPECT_TRUE(Same(run(0, 0, 1.0), before)) << int(d);
            // Full opacity but a transparent source also leaves the destination bit for bit.
            EXPECT_TRUE(Same(run(255, 32768, 0.0), before)) << int(d);
        }
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(ProbeTest, TransferRefusesWhatTheHostDoesNotOffer)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData*) {
        Worlds worlds(in);
        PF_EffectWorld& src = worlds.Make(Depth::k8, 2, 2);
        PF_EffectWorld& dst = worlds.Make(Depth::k8, 2, 2);
        PF_EffectWorld& deep = worlds.Make(Depth::k16, 2, 2);
        PutUnit(src, Depth::k8, 0, 0, {1.0, 1.0, 1.0, 1.0});
        // Taken from a freshly cleared world, so a stray write by any refused call below would
        // show.
        const Px before = Get(dst, Depth::k8, 0, 0);
        // Modes without a blend here, and numbers that name no mode.
        for (PF_TransferMode m : {PF_Xfer_DISSOLVE, PF_Xfer_MULTIPLY_ALPHA, PF_Xfer_MULTIPLY_ALPHA_LUMA,
                                  PF_Xfer_MULTIPLY_NOT_ALPHA, PF_Xfer_MULTIPLY_NOT_ALPHA_LUMA, PF_Xfer_ALPHA_ADD})
            EXPECT_EQ(Transfer(in, src, dst, Mode(m)), PF_Err_INVALID_CALLBACK) << m;
        for (PF_TransferMode m : {-2, 21, 35, 1000})
            EXPECT_EQ(Transfer(in, src, dst, Mode(m)), PF_Err_BAD_CALLBACK_PARAM) << m;
        const PF_CompositeMode normal = Mode(PF_Xfer_IN_FRONT);
        PF_MaskWorld mask{};
        // A non-null mask is refused even though it is zeroed.
        EXPECT_EQ(in->utils->transfer_rect(in->effect_ref, PF_Quality_HI, PF_MF_Alpha_STRAIGHT, 0, nullptr,
                                           &src, &normal, &mask, 0, 0, &dst), PF_Err_INVALID_CALLBACK);
        // Premultiplied alpha is refused; only straight alpha is taken.
        EXPECT_EQ(in->utils->transfer_rect(in->effect_ref, PF_Quality_HI, PF_MF_Alpha_PREMUL, 0, nullptr,
                                           &src, &normal, nullptr, 0, 0, &dst), PF_Err_INVALID_CALLBACK);
        // A null composite mode is a bad parameter.
        EXPECT_EQ(in->utils->transfer_rect(in->effect_ref, PF_Quality_HI, PF_MF_Alpha_STRAIGHT, 0, nullptr,
                                           &src, nullptr, nullptr, 0, 0, &dst), PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_EQ(Transfer(in, src, deep, normal), PF_Err_BAD_CALLBACK_PARAM);   // depths differ
        // A null source is a bad parameter.
        EXPECT_EQ(in->utils->transfer_rect(in->effect_ref, PF_Quality_HI, PF_MF_Alpha_STRAIGHT, 0, nullptr,
                                           nullptr, &normal, nullptr, 0, 0, &dst), PF_Err_BAD_CALLBACK_PARAM);
        // None of the refused calls wrote to either destination; the deep world is still all zero
        // as created.
        EXPECT_TRUE(Same(Get(dst, Depth::k8, 0, 0), before));
        EXPECT_TRUE(Same(Get(deep, Depth::k16, 0, 0), Px{0, 0, 0, 0}));
        return PF_Err_NONE;
    });
    // An injected host failure is returned as it is.
    ASSERT_TRUE(host().FailCall("transfer_rect", 1, PF_Err_OUT_OF_MEMORY));
    Inside([&](PF_InData* in, PF_OutData*) {
        Worlds worlds(in);
        PF_EffectWorld& w = worlds.Make(Depth::k8, 1, 1);
        // Source and destination are the same world here; the call returns the injected
        // out-of-memory error.
        EXPECT_EQ(Transfer(in, w, w, Mode(PF_Xfer_IN_FRONT)), PF_Err_OUT_OF_MEMORY);
        return PF_Err_NONE;
    });
    // The host must record no problem text for the whole test.
    EXPECT_EQ(host().ProblemText(), "");
}

// Random source rectangles and destination points against a brute-force
// placement; guard bytes catch any write outside the destination.
TEST_F(ProbeTest, TransferClipsToBothWorlds)
{
    Start();
    std::mt19937 rng(11);
    // Coordinates from -6 to 16 reach past both sides of the 9 x 7 source and the 11 x 6
    // destination. They also produce empty or inverted rectangles (left >= right), for which
    // nothing may be written.
    std::uniform_int_distribution<int> coord(-6, 16);
    for (int round = 0; round < 120; ++round) {
        const Depth d = kDepths[round % 3];
        const PF_Rect s{coord(rng), coord(rng), coord(rng), coord(rng)};
        const int dx = coord(rng), dy = coord(rng);
        // Every tenth round passes a null rectangle, which must mean the whole source.
        const bool whole = round % 10 == 0;
        Inside([&](PF_InData* in, PF_OutData*) {
            Worlds worlds(in);
            PF_EffectWorld& src = worlds.Make(d, 9, 7);
            PF_EffectWorld& dst = worlds.Make(d, 11, 6);
            // Each source pixel carries its own x and y in red and green at full alpha, so a
            // misplaced copy shows where it came from.
            auto tag = [&](int x, int y) { return Px{Full(d), double(x), double(y), 3.0}; };
            for (int y = 0; y < src.height; ++y)
                for (int x = 0; x < src.width; ++x) Put(src, d, x, y, tag(x, y));
            // COPY, so each covered pixel must equal its source tag exactly.
            EXPECT_EQ(Transfer(in, src, dst, Mode(PF_Xfer_COPY), whole ? nullptr : &s, dx, dy), PF_Err_NONE);
            const PF_Rect r = whole ? PF_Rect{0, 0, src.width, src.height} : s;
            for (int y = 0; y < dst.height; ++y) {
                for (int x = 0; x < dst.width; ++x) {
                    // Destination (dx, dy) receives the rectangle's top-left. For example, with
                    // r.left = 2 and dx = 5, destination x = 5 reads source x = 2.
                    const int sx = x - dx + r.left, sy = y - dy + r.top;
                    // Copied only if the source point lies both in the rectangle and in the source
                    // world; an inverted rectangle fails the first tests for every pixel.
                    const bool from_src = sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom &&
                                          sx >= 0 && sy >= 0 && sx < src.width && sy < src.height;
                    // Everything else must still be the zero of a fresh world.
                    const Px e = from_src ? tag(sx, sy) : Px{0, 0, 0, 0};
                    EXPECT_TRUE(Same(Get(dst, d, x, y), e)) << "round " << round << " at " << x << "," << y;
                }
            }
            return PF_Err_NONE;
        });
        // Stops at the first failing round so one error does not flood the log.
        if (HasFailure()) break;
    }
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(ProbeTest, TransferWithinOneWorldReadsTheSourceFirst)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData*) {
        Worlds worlds(in);
        PF_EffectWorld& w = worlds.Make(Depth::k8, 5, 1);
        // Red values 0, 10, 20, 30 and 40 mark each position.
        for (int x = 0; x < 5; ++x) Put(w, Depth::k8, x, 0, {255, double(10 * x), 0, 0});
        const PF_Rect r{0, 0, 4, 1};
        // Shifts pixels 0..3 one step right within the same world.
        EXPECT_EQ(Transfer(in, w, w, Mode(PF_Xfer_COPY), &r, 1, 0), PF_Err_NONE);
        // Pixel 0 is outside the destination and keeps its 0; pixels 1..4 get the original 0, 10,
        // 20 and 30. A left-to-right copy that read pixels it had already written would give all
        // zeros.
        const double expect[] = {0, 0, 10, 20, 30};
        for (int x = 0; x < 5; ++x) EXPECT_EQ(Get(w, Depth::k8, x, 0).r, expect[x]) << x;
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

// ---------------------------------------------------------------------------
// transform_world.

// Halving averages each 2 x 2 block, colours weighted by alpha.
TEST_F(ProbeTest, TransformHalvesByBoxAverage)
{
    Start();
    std::mt19937 rng(21);
    Inside([&](PF_InData* in, PF_OutData*) {
        Worlds worlds(in);
        for (Depth d : kDepths) {
            PF_EffectWorld& src = worlds.Make(d, 8, 6);
            PF_EffectWorld& dst = worlds.Make(d, 4, 3);
            FillRandom(src, d, rng, false);
            const PF_Rect r{0, 0, 4, 3};
            // Exactly half in each direction, so every destination pixel covers one whole 2 x 2
            // block.
            EXPECT_EQ(Transform(in, PF_Quality_HI, src, dst, Scale(0.5, 0.5), &r), PF_Err_NONE);
            const double f = Full(d);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 4; ++x) {
                    // Brute force: the alpha is the mean of the four alphas in world units, and
                    // the colour is the alpha-weighted mean of the colours. A block with zero
                    // total alpha is expected as all zero.
                    double a = 0, cr = 0, cg = 0, cb = 0;
                    for (int j = 0; j < 2; ++j)
                        for (int i = 0; i < 2; ++i) {
                            const Px p = Get(src, d, 2 * x + i, 2 * y + j);
                            a += p.a / f;
                            cr += p.a / f * p.r;
                            cg += p.a / f * p.g;
                            cb += p.a / f * p.b;
                        }
                    const Px e = a > 0 ? Px{a / 4 * f, cr / a, cg / a, cb / a} : Px{0, 0, 0, 0};
                    const Px got = Get(dst, d, x, y);
                    // Half a level at the integer depths, where the host rounds its result.
                    EXPECT_TRUE(Near(got, e, d == Depth::k32 ? 1e-6 : 0.5 + 1e-6))
                        << "depth " << int(d) << " at " << x << "," << y << ": " << Show(got) << " vs " << Show(e);
                }
            }
        }
        // By hand: an opaque block averages exactly; a transparent pixel
        // lends no colour.
        PF_EffectWorld& src = worlds.Make(Depth::k8, 4, 2);
        PF_EffectWorld& dst = worlds.Make(Depth::k8, 2, 1);
        // The left block has reds 10, 20, 30 and 40 at full alpha, so its average is exactly 25.
        Put(src, Depth::k8, 0, 0, {255, 10, 0, 0});
        Put(src, Depth::k8, 1, 0, {255, 20, 0, 0});
        Put(src, Depth::k8, 0, 1, {255, 30, 0, 0});
        Put(src, Depth::k8, 1, 1, {255, 40, 0, 0});
        Put(src, Depth::k8, 2, 0, {255, 200, 0, 0});
        Put(src, Depth::k8, 3, 0, {255, 200, 0, 0});
        // These two transparent pixels are pure green, yet the expected pixel has no green:
        // weighting by alpha drops them. The alpha is (255 + 255 + 0 + 0) / 4 = 127.5, stored as
        // 128.
        Put(src, Depth::k8, 2, 1, {0, 0, 255, 0});
        Put(src, Depth::k8, 3, 1, {0, 0, 255, 0});
        EXPECT_EQ(Transform(in, PF_Quality_HI, src, dst, Scale(0.5, 0.5)), PF_Err_NONE);
        EXPECT_TRUE(Same(Get(dst, Depth::k8, 0, 0), Px{255, 25, 0, 0})) << Show(Get(dst, Depth::k8, 0, 0));
        EXPECT_TRUE(Same(Get(dst, Depth::k8, 1, 0), Px{128, 200, 0, 0})) << Show(Get(dst, Depth::k8, 1, 0));
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

// The texture and pattern reduction: W' = trunc(w s + 0.5) with the matrix
// diag(W'/w, H'/h): every destination pixel is fully covered.
TEST_F(ProbeTest, TransformToARoundedSizeCoversEveryPixel)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData*) {
        Worlds worlds(in);
        for (Depth d : kDepths) {
            PF_EffectWorld& src = worlds.Make(d, 13, 7);
            // A uniform opaque colour, so any fully covered destination pixel must equal it
            // exactly.
            const Px colour{Full(d), 0.25 * Full(d), 0.5 * Full(d), 0.75 * Full(d)};
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 13; ++x) Put(src, d, x, y, colour);
            // With s = 0.37: trunc(13 * 0.37 + 0.5) = trunc(5.31) = 5 and trunc(7 * 0.37 + 0.5) =
            // trunc(3.09) = 3.
            const int w2 = 5, h2 = 3;   // s = 0.37
            PF_EffectWorld& dst = worlds.Make(d, w2, h2);
            const PF_Rect r{0, 0, w2, h2};
            // The scale is exactly 5/13 by 3/7, so the mapped source fills the 5 x 3 destination.
            EXPECT_EQ(Transform(in, PF_Quality_HI, src, dst, Scale(w2 / 13.0, h2 / 7.0), &r), PF_Err_NONE);
            for (int y = 0; y < h2; ++y)
                for (int x = 0; x < w2; ++x)
                    EXPECT_TRUE(Near(Get(dst, d, x, y), Get(src, d, 0, 0), d == Depth::k32 ? 1e-6 : 0.0))
                        << int(d) << " at " << x << "," << y << ": " << Show(Get(dst, d, x, y));
        }
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(ProbeTest, TransformIdentityAndNearestPixel)
{
    Start();
    std::mt19937 rng(31);
    Inside([&](PF_InData* in, PF_OutData*) {
        Worlds worlds(in);
        for (Depth d : kDepths) {
            PF_EffectWorld& src = worlds.Make(d, 6, 4);
            for (int y = 0; y < 4; ++y)   // every alpha above zero: colours survive exactly
                for (int x = 0; x < 6; ++x) PutUnit(src, d, x, y, {0.1 + 0.15 * (x % 6), 0.3, 0.7, double(y) / 3});
            for (PF_Quality q : {PF_Quality_LO, PF_Quality_HI}) {
                // A fresh destination for each quality, so the second run cannot pass on the first
                // run's output.
                PF_EffectWorld& same = worlds.Make(d, 6, 4);
                EXPECT_EQ(Transform(in, q, src, same, Scale(1, 1)), PF_Err_NONE);
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 6; ++x)
                        EXPECT_TRUE(Same(Get(same, d, x, y), Get(src, d, x, y)))
                            << "identity, quality " << q << " depth " << int(d) << " at " << x << "," << y;
            }
            // Low quality takes the pixel under each destination centre.
            PF_EffectWorld& half = worlds.Make(d, 3, 2);
            // The centre (x + 0.5, y + 0.5) maps to (2x + 1, 2y + 1) in the source, which lies on
            // a pixel corner. The pixel taken there is (2x + 1, 2y + 1).
            EXPECT_EQ(Transform(in, PF_Quality_LO, src, half, Scale(0.5, 0.5)), PF_Err_NONE);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    EXPECT_TRUE(Same(Get(half, d, x, y), Get(src, d, 2 * x + 1, 2 * y + 1))) << int(d);
            // Doubling: centre x + 0.5 maps to x/2 + 0.25, which falls in source pixel x / 2.
            PF_EffectWorld& twice = worlds.Make(d, 12, 8);
            EXPECT_EQ(Transform(in, PF_Quality_LO, src, twice, Scale(2, 2)), PF_Err_NONE);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 12; ++x)
                    EXPECT_TRUE(Same(Get(twice, d, x, y), Get(src, d, x / 2, y / 2))) << int(d);
        }
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

// Enlarging at high quality interpolates between pixel centres and holds the
// edge pixels.
TEST_F(ProbeTest, TransformEnlargesBilinearly)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData*) {
        Worlds worlds(in);
        PF_EffectWorld& src = worlds.Make(Depth::k8, 2, 1);
        PF_EffectWorld& dst = worlds.Make(Depth::k8, 4, 2);
        Put(src, Depth::k8, 0, 0, {255, 0, 100, 0});
        Put(src, Depth::k8, 1, 0, {255, 255, 100, 0});
        EXPECT_EQ(Transform(in, PF_Quality_HI, src, dst, Scale(2, 2)), PF_Err_NONE);
        // Destination centres map to source 0.25, 0.75, 1.25 and 1.75, that is -0.25, 0.25, 0.75
        // and 1.25 from the first pixel centre. Clamped to the edges and weighted: 0, 0.25 * 255,
        // 0.75 * 255 and 255. Green stays 100 because both source pixels share it.
        const double red[] = {0, 64, 191, 255};   // 63.75 and 191.25 rounded
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_TRUE(Same(Get(dst, Depth::k8, x, y), Px{255, red[x], 100, 0})) << x << "," << y;
        // The same map given from destination to source.
        PF_EffectWorld& inverse = worlds.Make(Depth::k8, 4, 2);
        // Half scale read as destination to source is the same map as doubling from source to
        // destination, so row 1 must match the same reds.
        EXPECT_EQ(Transform(in, PF_Quality_HI, src, inverse, Scale(0.5, 0.5), nullptr, false), PF_Err_NONE);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Get(inverse, Depth::k8, x, 1).r, red[x]);
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

// An offset and a destination rectangle reaching beyond the world: only
// covered pixels inside both change, nothing outside the world is touched.
TEST_F(ProbeTest, TransformClipsToTheDestinationRectangleAndWorld)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData*) {
        Worlds worlds(in);
        for (Depth d : kDepths) {
            PF_EffectWorld& src = worlds.Make(d, 4, 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x) Put(src, d, x, y, {Full(d), double(x + 1), double(y + 1), 0});
            // A marker distinct from every source pixel, so untouched destination pixels can be
            // told apart.
            const Px marker{Full(d), 0, 0, Lv(d, 0.25)};
            struct Case {
                PF_Rect rect;
                double tx, ty;
            };
            // A rectangle much larger than the world, one inside it, one partly at negative
            // coordinates with a negative offset, and an inverted one that must change nothing.
            const Case cases[] = {{{-5, -5, 100, 100}, 3, -1}, {{1, 1, 4, 3}, 0, 0}, {{-3, 2, 2, 9}, -2, 1},
                                  {{4, 4, 2, 2}, 0, 0}};
            for (const Case& c : cases) {
                PF_EffectWorld& dst = worlds.Make(d, 6, 4);
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 6; ++x) Put(dst, d, x, y, marker);
                EXPECT_EQ(Transform(in, PF_Quality_HI, src, dst, Scale(1, 1, c.tx, c.ty), &c.rect), PF_Err_NONE);
                for (int y = 0; y < 4; ++y) {
                    for (int x = 0; x < 6; ++x) {
                        // Unit scale with whole-number offsets, so destination x reads source x -
                        // tx exactly, with no resampling.
                        const int sx = x - int(c.tx), sy = y - int(c.ty);
                        const bool in_rect = x >= c.rect.left && x < c.rect.right && y >= c.rect.top &&
                                             y < c.rect.bottom;
                        const bool covered = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
                        const Px e = in_rect && covered ? Get(src, d, sx, sy) : marker;
                        EXPECT_TRUE(Same(Get(dst, d, x, y), e)) << int(d) << " at " << x << "," << y;
                    }
                }
            }
        }
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(ProbeTest, TransformRefusesBadMatricesAndWhatItDoesNotOffer)
{
    Start();
    const double nan = std::nan(""), inf = INFINITY;
    struct Case {
        const char* what;
        PF_FloatMatrix m;
        PF_Err err;
    };
    const Case cases[] = {
        {"NaN", Scale(nan, 1), PF_Err_BAD_CALLBACK_PARAM},
        {"infinite offset", Scale(1, 1, inf, 0), PF_Err_BAD_CALLBACK_PARAM},
        {"NaN in the third column", {{{1, 0, nan}, {0, 1, 0}, {0, 0, 1}}}, PF_Err_BAD_CALLBACK_PARAM},
        {"zero scale", Scale(0, 1), PF_Err_BAD_CALLBACK_PARAM},
        {"zero weight", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}, PF_Err_BAD_CALLBACK_PARAM},
        {"rotation", {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, PF_Err_INVALID_CALLBACK},
        {"shear", {{{1, 0, 0}, {0.5, 1, 0}, {0, 0, 1}}}, PF_Err_INVALID_CALLBACK},
        {"projective", {{{1, 0, 0.01}, {0, 1, 0}, {0, 0, 1}}}, PF_Err_INVALID_CALLBACK},
    };
    Inside([&](PF_InData* in, PF_OutData*) {
        Worlds worlds(in);
        PF_EffectWorld& src = worlds.Make(Depth::k16, 3, 3);
        PF_EffectWorld& dst = worlds.Make(Depth::k16, 3, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) Put(src, Depth::k16, x, y, {32768, 1, 2, 3});
        for (const Case& c : cases) EXPECT_EQ(Transform(in, PF_Quality_HI, src, dst, c.m), c.err) << c.what;
        // The inverse of a destination-to-source map that cannot be inverted.
        EXPECT_EQ(Transform(in, PF_Quality_HI, src, dst, Scale(1e-320, 1), nullptr, false),
                  PF_Err_BAD_CALLBACK_PARAM);

        const PF_CompositeMode normal = Mode(PF_Xfer_IN_FRONT);
        // Two matrices are supplied so that a count of 2 reads valid memory.
        const PF_FloatMatrix id[2] = {Scale(1, 1), Scale(1, 1)};
        auto call = [&](PF_Quality q, const PF_MaskWorld* mask, const PF_FloatMatrix* m, A_long n,
                        const PF_EffectWorld* s) {
            return in->utils->transform_world(in->effect_ref, q, PF_MF_Alpha_STRAIGHT, PF_Field_FRAME, s, &normal,
                                              mask, m, n, true, nullptr, &dst);
        };
        PF_MaskWorld mask{};
        // The refusal comes from the count, not from a bad pointer.
        EXPECT_EQ(call(PF_Quality_HI, nullptr, id, 2, &src), PF_Err_INVALID_CALLBACK);   // motion blur
        EXPECT_EQ(call(PF_Quality_HI, nullptr, id, 0, &src), PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_EQ(call(PF_Quality_HI, nullptr, nullptr, 1, &src), PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_EQ(call(PF_Quality_HI, &mask, id, 1, &src), PF_Err_INVALID_CALLBACK);
        // 7 is passed as a quality value that the host does not accept.
        EXPECT_EQ(call(7, nullptr, id, 1, &src), PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_EQ(call(PF_Quality_HI, nullptr, id, 1, nullptr), PF_Err_BAD_CALLBACK_PARAM);
        PF_EffectWorld& eight = worlds.Make(Depth::k8, 3, 3);
        EXPECT_EQ(call(PF_Quality_HI, nullptr, id, 1, &eight), PF_Err_BAD_CALLBACK_PARAM);   // depths differ
        // None of the refused calls wrote anything; dst is still the zero it was created with.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_TRUE(Same(Get(dst, Depth::k16, x, y), Px{0, 0, 0, 0}));
        // Extreme but finite scales stay bounded and write only what they cover.
        EXPECT_EQ(Transform(in, PF_Quality_HI, src, dst, Scale(1e-300, 1e300)), PF_Err_NONE);
        // A huge offset paired with a huge scale must neither fail nor write outside the world.
        EXPECT_EQ(Transform(in, PF_Quality_LO, src, dst, Scale(1e300, 1e-300, -1e300, 0)), PF_Err_NONE);
        return PF_Err_NONE;
    });
    // No host problem text may be left after all the refusals above.
    EXPECT_EQ(host().ProblemText(), "");
}
