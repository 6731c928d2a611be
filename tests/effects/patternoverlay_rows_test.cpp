// The pattern drawn row by row against the plain per-pixel drawing: every
// target pixel's position computed on its own, wrapped by a division and
// sampled through the sampler of single positions. Over tables of
// placements (scale, rotation, mirror, positions far off and huge), pattern
// and target worlds (one pixel, one row, one column), wraps, cross-fades and
// masks, at every depth, the host is asked the same positions in the same
// order and the drawn pixels are the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "framework/pixels/tile_remainder.h"
#include "pattern_transform.h"

namespace Ombrix::PatternOverlay {
namespace {

// One request the drawing made of the host sampler. The defaulted comparison lets two recorded
// lists be matched entry by entry, so the order, the exact fixed-point positions, the nearest or
// subpixel entry and the source world must all agree.
struct Call {
    bool nearest;
    PF_Fixed x, y;
    const PF_EffectWorld* src;
    bool operator==(const Call&) const = default;
};
// Filled by Record on every host sample. Each comparison clears it before a drawing and copies it
// right after, so no other sampling may happen between those two points.
std::vector<Call> g_calls;

// A pixel that tells every position and world apart.
uint32_t Hash(PF_Fixed x, PF_Fixed y, const PF_EffectWorld* src)
{
    // The source world's size enters as width * 977 + height, so the 13 x 7 mask world and a
    // pattern world of another size answer the same position with different pixels.
    uint32_t h = uint32_t(x) * 2654435761u ^ (uint32_t(y) + 0x9e3779b9u) * 40503u ^
                 uint32_t(src->width * 977 + src->height);
    // Folds high bits down, so the low byte that the 8-bit pixel takes first also depends on them.
    return h ^ (h >> 15);
}

// Stands in for a host sampler entry. kNearest records which of the suite's two entries the kernel
// called, and the pixel is made from the position and world alone.
template <class Pixel, bool kNearest>
PF_Err Record(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* params, Pixel* out)
{
    g_calls.push_back({kNearest, x, y, params->src});
    const uint32_t h = Hash(x, y, params->src);
    // The 16-bit channels stay within 0..32768 through % 32769. The float channels stay within
    // 0..1, since h >> 22 is at most 1023.
    if constexpr (std::is_same_v<Pixel, PF_Pixel8>)
        *out = PF_Pixel8{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24)};
    else if constexpr (std::is_same_v<Pixel, PF_Pixel16>)
        *out = PF_Pixel16{uint16_t(h % 32769), uint16_t((h >> 7) % 32769),
                          uint16_t((h >> 13) % 32769), uint16_t((h >> 17) % 32769)};
    else
        *out = PF_PixelFloat{float(h % 1000) / 999.0f, float(h >> 22) / 1023.0f,
                             float((h >> 5) % 1000) / 999.0f, float((h >> 12) % 1000) / 999.0f};
    return PF_Err_NONE;
}

// Each suite lists the nearest recorder first and the subpixel recorder second, so a Call's flag
// shows which entry was used.
const PF_Sampling8Suite1 kSampling8{Record<PF_Pixel8, true>, Record<PF_Pixel8, false>};
const PF_Sampling16Suite1 kSampling16{Record<PF_Pixel16, true>, Record<PF_Pixel16, false>};
const PF_SamplingFloatSuite1 kSamplingFloat{Record<PF_PixelFloat, true>,
                                            Record<PF_PixelFloat, false>};

// Hands out only the three sampling suites. Any other name returns kSPSuiteNotFoundError, so
// acquiring any other suite fails.
SPErr Acquire(const char* name, int32_t, const void** suite)
{
    if (std::strcmp(name, kPFSampling8Suite) == 0)
        *suite = &kSampling8;
    else if (std::strcmp(name, kPFSampling16Suite) == 0)
        *suite = &kSampling16;
    else if (std::strcmp(name, kPFSamplingFloatSuite) == 0)
        *suite = &kSamplingFloat;
    else
        return kSPSuiteNotFoundError;
    return kSPNoError;
}
// The suites are static constants, so releasing has nothing to undo.
SPErr Release(const char*, int32_t) { return kSPNoError; }

// A world of the given size whose pixels nobody reads (the recording host
// answers from the position alone).
struct FakeWorld {
    // data points at one double and rowbytes claims 16 bytes a pixel, which holds only because the
    // recorder never reads pixels. Only width and height matter here.
    FakeWorld(int32_t width, int32_t height)
    {
        world.width = width;
        world.height = height;
        world.rowbytes = 16 * width;
        world.data = reinterpret_cast<PF_PixelPtr>(&storage);
    }
    double storage = 0;
    PF_EffectWorld world{};
};

// A target the kernel draws into, at one depth.
template <class Traits>
struct Target {
    using Pixel = typename Traits::Pixel;
    // Every byte starts as 0x3c, so a pixel that one drawing writes and the other leaves alone
    // shows up in the final memcmp.
    Target(int32_t width, int32_t height) : pixels(std::size_t(width) * height)
    {
        // A pattern of bytes where nothing is drawn.
        std::memset(pixels.data(), 0x3c, pixels.size() * sizeof(Pixel));
        world.width = width;
        world.height = height;
        world.rowbytes = int32_t(width * sizeof(Pixel));
        world.data = reinterpret_cast<PF_PixelPtr>(pixels.data());
    }
    std::vector<Pixel> pixels;
    PF_EffectWorld world{};
};

// Per-channel sum, used for the cross-fade weights.
ArgbColor Add(const ArgbColor& a, const ArgbColor& b)
{
    return ArgbColor{a.alpha + b.alpha, a.red + b.red, a.green + b.green, a.blue + b.blue};
}
ArgbColor Scale(const ArgbColor& c, float w)
{
    return ArgbColor{c.alpha * w, c.red * w, c.green * w, c.blue * w};
}
template <class Traits>
ArgbColor ToColor(const typename Traits::Pixel& p)
{
    return ArgbColor{Traits::ToUnit(p.alpha), Traits::ToUnit(p.red), Traits::ToUnit(p.green),
                     Traits::ToUnit(p.blue)};
}
// Scales the pattern's alpha by the mask's alpha. 8-bit divides by 255, 16-bit by 32768, float
// multiplies directly: a mask of 128 over an alpha of 200 at 8 bits gives 128 / 255 * 200 ≈ 100.4,
// truncated to 100.
template <class Traits>
typename Traits::Channel Masked(typename Traits::Channel mask, typename Traits::Channel alpha)
{
    if constexpr (Traits::kDepth == kDepth8)
        return uint8_t(float(mask) * (1.0f / 255.0f) * float(alpha));
    else if constexpr (Traits::kDepth == kDepth16)
        return uint16_t(float(mask) * (1.0f / 32768.0f) * float(alpha));
    else
        return mask * alpha;
}

// The plain drawing, pixel by pixel: the position from the inverted
// placement, the cross-fade's tile by a division, the sample through the
// sampler of single positions.
template <class Traits>
void DrawPlain(const PatternTransformKernel& k, const PatternTransformSettings& s,
               const PixelRect& stripe, PF_EffectWorld* output)
{
    using Pixel = typename Traits::Pixel;
    // A kernel that cannot draw writes nothing, leaving both targets at 0x3c.
    if (!k.drawable) return;
    const LayerSampler& pattern = s.nearest ? k.nearest_pattern : k.subpixel_pattern;
    const LayerSampler& mask = s.nearest ? k.nearest_mask : k.subpixel_mask;
    // Nearest sampling goes through SampleWrapped; subpixel sampling goes through the sampler's
    // own Sample.
    auto sample = [&](const LayerSampler& from, double u, double v, Pixel* out) {
        if (s.nearest)
            SampleWrapped<Traits>(from, u, v, out);
        else
            from.Sample<Traits>(u, v, out);
    };
    // Moves a negative remainder up by one period, so a remainder of -3 with period 7 becomes 4.
    auto wrap = [](double x, double period) {
        double r = TruncatedRemainder(x, period);
        if (r < 0.0) r += period;
        return r;
    };
    const auto& m = k.matrix.m;
    const double W = s.pattern->width, H = s.pattern->height;
    // The cross-fade uses half the overlap, and only in repeat mode and above a small threshold,
    // so the wrap modes other than repeat ignore overlap entirely.
    const double o = s.overlap * 0.5;
    const bool overlap = s.wrap_mode == kWrapRepeat && o > 0.00001;
    // With W = 10 and overlap 0.3: o = 0.15, the tile repeats every pw = 8.5 pixels, and the fade
    // band is ow = 1.5 wide.
    const double pw = (1.0 - o) * W, ph = (1.0 - o) * H, ow = o * W, oh = o * H;
    // A single-pixel row or column gives 0 here, which sends the mask lookup to coordinate 0
    // instead of dividing by zero.
    const double last_x = double(output->width) - 1.0, last_y = double(output->height) - 1.0;
    Pixel a{}, b{}, c{}, d{}, mask_pixel{};
    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        Pixel* row = RowOf<Traits>(output, y);
        for (int32_t x = stripe.left; x < stripe.right; ++x) {
            // The placement matrix applied to the row vector [x, y, 1] gives the pattern position.
            const double u = x * m[0][0] + y * m[1][0] + m[2][0];
            const double v = x * m[0][1] + y * m[1][1] + m[2][1];
            Pixel& target = row[x];
            if (!overlap) {
                sample(pattern, u, v, &target);
            } else {
                const double uu = wrap(u, pw), vv = wrap(v, ph);
                // Outside both fade bands a single sample is enough.
                if (uu >= ow && vv >= oh) {
                    sample(pattern, uu, vv, &target);
                } else if (uu >= ow) {
                    sample(pattern, uu, vv, &a);
                    sample(pattern, uu, vv + ph, &b);
                    const float t = float(vv / oh);
                    Traits::FromColor(Add(Scale(ToColor<Traits>(a), t),
                                          Scale(ToColor<Traits>(b), 1.0f - t)), target);
                } else if (vv >= oh) {
                    sample(pattern, uu, vv, &a);
                    sample(pattern, uu + pw, vv, &b);
                    const float t = float(uu / ow);
                    Traits::FromColor(Add(Scale(ToColor<Traits>(a), t),
                                          Scale(ToColor<Traits>(b), 1.0f - t)), target);
                } else {
                    // In the corner, four samples get bilinear weights built from tx and ty, and
                    // the four weights sum to 1.
                    sample(pattern, uu, vv, &a);
                    sample(pattern, uu + pw, vv, &b);
                    sample(pattern, uu, vv + ph, &c);
                    sample(pattern, uu + pw, vv + ph, &d);
                    const float tx = float(uu / ow), ty = float(vv / oh);
                    Traits::FromColor(
                        Add(Add(Add(Scale(Scale(ToColor<Traits>(a), tx), ty),
                                    Scale(Scale(ToColor<Traits>(b), 1.0f - tx), ty)),
                                Scale(Scale(ToColor<Traits>(c), tx), 1.0f - ty)),
                            Scale(Scale(ToColor<Traits>(d), 1.0f - tx), 1.0f - ty)),
                        target);
                }
            }
            // The mask is stretched over the whole output: column 0 maps to 0 and the last column
            // maps to mask.w1. The mask's alpha then scales the drawn alpha.
            if (k.has_mask) {
                sample(mask, last_x > 0.0 ? x * mask.w1 / last_x : 0.0,
                       last_y > 0.0 ? y * mask.h1 / last_y : 0.0, &mask_pixel);
                target.alpha = Masked<Traits>(mask_pixel.alpha, target.alpha);
            }
        }
    }
}

// Degrees are turned into radians when the settings are filled.
struct PlacementCase {
    double position_x, position_y, scale_x, scale_y, degrees;
};
// Covers plain offsets, shrinking and enlarging, negative scales that mirror, rotations, very far
// positions and a tiny scale, so both drawings must agree even where positions grow huge.
const PlacementCase kPlacements[] = {
    {20, 11, 1, 1, 0},          {0, 0, 1, 1, 0},           {-3.5, 7.25, 1, 1, 0},
    {20, 11, 0.5, 0.5, 0},      {20, 11, 3, 2, 0},         {20, 11, 0.37, 0.37, 0},
    {20, 11, -1, 1, 0},         {20, 11, 1, -1.5, 0},      {20, 11, 1, 1, 90},
    {20, 11, 1, 1, 33},         {20, 11, 2.5, 0.8, -147},  {-1e9, 3e8, 1, 1, 0},
    {1e12, -1e12, 1, 1, 12},    {20, 11, 1e-7, 1e-7, 5},   {4e15, 4e15, 1, 1, 0},
};

// Runs each test once per depth listed in Depths.
template <class T>
class PatternRowsTest : public ::testing::Test {
protected:
    using Traits = T;
    using Pixel = typename T::Pixel;

    // Routes the basic suite's acquire and release to the recording host.
    PatternRowsTest()
    {
        basic.AcquireSuite = Acquire;
        basic.ReleaseSuite = Release;
    }

    // One kernel over its stripe, and the plain drawing over the same one.
    void ExpectSameAsPlain(const PatternTransformSettings& settings, int32_t width,
                           int32_t height, const PixelRect& stripe)
    {
        AEGP_SuiteHandler suites(&basic);
        Target<Traits> rows(width, height), plain(width, height);
        // The plain drawing reuses this kernel's matrix and samplers, so only the row-wise path
        // and the per-pixel path differ between the two runs.
        PatternTransformKernel kernel(&in_data, &suites, Traits::kDepth, &rows.world, &settings);
        g_calls.clear();
        ASSERT_EQ(kernel.template Body<Traits>(stripe, false), PF_Err_NONE);
        // Copied before the clear that the plain run needs.
        const std::vector<Call> row_calls = g_calls;

        g_calls.clear();
        DrawPlain<Traits>(kernel, settings, stripe, &plain.world);
        // Equal counts first, then each call in order, so that a reordered request is caught too.
        ASSERT_EQ(row_calls.size(), g_calls.size());
        for (std::size_t i = 0; i < g_calls.size(); ++i)
            ASSERT_EQ(row_calls[i], g_calls[i]) << "host call " << i;
        // Compares the whole targets, including pixels outside the stripe, which must still hold
        // 0x3c in both.
        ASSERT_EQ(std::memcmp(rows.pixels.data(), plain.pixels.data(),
                              rows.pixels.size() * sizeof(Pixel)),
                  0);
    }

    PF_InData in_data{};
    SPBasicSuite basic{};
};

using Depths = ::testing::Types<Depth8, Depth16, DepthFloat>;
TYPED_TEST_SUITE(PatternRowsTest, Depths);

TYPED_TEST(PatternRowsTest, EveryPlacementDrawsAsThePlainDrawing)
{
    struct Size {
        int32_t width, height;
    };
    const Size patterns[] = {{1, 1}, {1, 5}, {6, 1}, {10, 4}, {37, 23}};
    const Size targets[] = {{1, 1}, {1, 9}, {9, 1}, {41, 23}};
    // The mask's size differs from every pattern size, so Hash tells mask samples from pattern
    // samples.
    FakeWorld mask_world(13, 7);
    struct Options {
        bool nearest;
        double overlap;
        bool mask;
    };
    // Overlaps of 0.3, 1.0 and 0.6 reach the cross-fade only when the wrap is kWrapRepeat.
    const Options options[] = {{false, 0.0, false}, {true, 0.0, false}, {false, 0.3, false},
                               {true, 1.0, false},  {false, 0.0, true}, {true, 0.6, true}};
    for (const Size& ps : patterns) {
        FakeWorld pattern(ps.width, ps.height);
        for (const Size& ts : targets) {
            for (uint32_t wrap : {kWrapNone, kWrapEdge, kWrapRepeat, kWrapMirror}) {
                for (const Options& opt : options) {
                    for (const PlacementCase& p : kPlacements) {
                        PatternTransformSettings s{};
                        s.position_x = p.position_x;
                        s.position_y = p.position_y;
                        s.scale_x = p.scale_x;
                        s.scale_y = p.scale_y;
                        // Degrees to radians.
                        s.rotation = p.degrees * 0.017453292519943295;
                        s.nearest = opt.nearest;
                        s.pattern = &pattern.world;
                        s.wrap_mode = wrap;
                        s.overlap = opt.overlap;
                        s.mask = opt.mask ? &mask_world.world : nullptr;
                        SCOPED_TRACE(::testing::Message()
                                     << "pattern " << ps.width << "x" << ps.height << ", target "
                                     << ts.width << "x" << ts.height << ", wrap " << wrap
                                     << ", nearest " << opt.nearest << ", overlap " << opt.overlap
                                     << ", mask " << opt.mask << ", placement at "
                                     << p.position_x << "," << p.position_y << " scale "
                                     << p.scale_x << "x" << p.scale_y << " rotated "
                                     << p.degrees);
                        // The whole target, and a stripe inside it.
                        this->ExpectSameAsPlain(s, ts.width, ts.height,
                                                WorldRect(ts.width, ts.height));
                        // A stripe from a third of the width and half the height to the far edges:
                        // for a 9 x 1 target this is {3, 0, 9, 1}, and for 1 x 1 it is the whole
                        // pixel.
                        this->ExpectSameAsPlain(
                            s, ts.width, ts.height,
                            PixelRect{ts.width / 3, ts.height / 2, ts.width, ts.height});
                        // Stops at the first fatal failure rather than repeating it for every
                        // later combination.
                        if (::testing::Test::HasFatalFailure()) return;
                    }
                }
            }
        }
    }
}

// Checks the nearest row sampler directly against SampleWrapped, call for call and byte for byte.
TEST(NearestRowSampler, AsksTheHostAsTheSingleSampleDoes)
{
    PF_InData in_data{};
    const PlacementCase steps[] = {{0, 0, 1, 1, 0},     {-7.5, 3, 1, 1, 0},  {0, 0, 0.3, 0.3, 0},
                                   {0, 0, -1, 1, 0},    {5, 5, 1, 1, 41},    {1e12, -3e9, 1, 1, 0},
                                   {0, 0, 2.75, 2, 180}};
    for (const auto& size : {std::pair{1, 1}, std::pair{1, 6}, std::pair{5, 1}, std::pair{10, 4}}) {
        FakeWorld world(size.first, size.second);
        // The unknown mode 9 must also give the same calls and pixel through both paths.
        for (uint32_t wrap : {0u, 1u, 2u, 3u, 9u}) {   // None, Edge, Repeat, Mirror, unknown
            LayerSampler s;
            s.Init(&in_data, nullptr, &world.world, wrap);
            // Only the 8-bit nearest recorder is installed, which is all that Depth8 nearest
            // sampling uses here.
            s.sample8 = Record<PF_Pixel8, true>;
            for (const PlacementCase& p : steps) {
                const double c = std::cos(p.degrees * 0.017453292519943295);
                const double sn = std::sin(p.degrees * 0.017453292519943295);
                // A fresh row sampler for each placement, then fed every position in row order.
                NearestRowSampler<Depth8> rows(s);
                for (int32_t y = -3; y < 12; ++y)
                    for (int32_t x = -25; x < 40; ++x) {
                        // The same rotation and scale form as the placement, applied forward with
                        // no inversion.
                        const double u = x * (p.scale_x * c) + y * (-p.scale_x * sn) + p.position_x;
                        const double v = x * (p.scale_y * sn) + y * (p.scale_y * c) + p.position_y;
                        // Both start from the same values, so a path that leaves the pixel
                        // unwritten must leave it so in both.
                        PF_Pixel8 plain{1, 2, 3, 4}, row{1, 2, 3, 4};
                        g_calls.clear();
                        ASSERT_EQ(SampleWrapped<Depth8>(s, u, v, &plain), PF_Err_NONE);
                        const std::vector<Call> plain_calls = g_calls;
                        g_calls.clear();
                        ASSERT_EQ(rows.Sample(u, v, &row), PF_Err_NONE);
                        // Compares the full call lists, so the positions, their order and the
                        // sampler entry must all match.
                        ASSERT_EQ(g_calls, plain_calls) << "wrap " << wrap << " at " << u << "," << v;
                        ASSERT_EQ(std::memcmp(&row, &plain, sizeof row), 0);
                    }
            }
        }
    }
}

}  // namespace
}  // namespace Ombrix::PatternOverlay
