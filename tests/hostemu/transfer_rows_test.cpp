// The transfer modes' row operations against the pixel-by-pixel reference:
// every mode at every depth, opacities from none to over full, with and
// without rgb_only, on random pixels salted with the edge values (no and
// full alpha, over-range levels, and in float -0, over one, negative,
// infinities, NaNs and subnormals) and with runs of transparent and opaque
// source pixels. Rows of many lengths and start offsets reach every tail of
// the row loops. Outputs must match byte for byte, but for the sign and
// payload of a NaN: which of two NaN operands an addition passes on depends
// on the order the compiler puts them in, in the reference as much as in
// the rows, so a NaN need only stay a NaN. Where the processor runs the
// sixteen-pixel 8-bit rows, those and the eight-pixel ones are both checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "transfer_modes.h"
#include "transfer_lanes.h"
#include "transfer_modes_reference.h"

namespace {

using hostemu::Depth;
using hostemu::detail::CompositeOp;
using hostemu::detail::RowWidth;

// The row sets this processor runs.
std::vector<RowWidth> Widths()
{
    if (hostemu::detail::WideRowsRun()) return {RowWidth::kEight, RowWidth::kWidest};
    return {RowWidth::kEight};
}

template <class T>
T Edge(std::mt19937& rng);

template <>
uint8_t Edge<uint8_t>(std::mt19937& rng)
{
    constexpr uint8_t kEdges[] = {0, 1, 2, 63, 64, 127, 128, 191, 192, 253, 254, 255};
    return kEdges[rng() % std::size(kEdges)];
}

template <>
uint16_t Edge<uint16_t>(std::mt19937& rng)
{
    constexpr uint16_t kEdges[] = {0, 1, 2, 8192, 16383, 16384, 16385, 32767, 32768, 32769, 40000, 65535};
    return kEdges[rng() % std::size(kEdges)];
}

template <>
float Edge<float>(std::mt19937& rng)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t payload_bits = 0x7fc12345u, negative_nan_bits = 0xffc00000u, signalling_bits = 0x7fa00001u;
    float payload_nan, negative_nan, signalling_nan;
    std::memcpy(&payload_nan, &payload_bits, 4);
    std::memcpy(&negative_nan, &negative_nan_bits, 4);
    std::memcpy(&signalling_nan, &signalling_bits, 4);
    const float edges[] = {0.0f,  -0.0f, 1.0f,  0.5f,   0.25f,  0.75f, 1e-3f,  0.999f,
                           -0.5f, 2.0f,  1e30f, -1e30f, kInf,   -kInf, nan,    payload_nan,
                           negative_nan, signalling_nan, 1e-40f, -1e-40f, std::numeric_limits<float>::max()};
    return edges[rng() % std::size(edges)];
}

template <class T>
T Random(std::mt19937& rng)
{
    if (rng() % 2) return Edge<T>(rng);
    if constexpr (std::is_same_v<T, float>)
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    else if constexpr (std::is_same_v<T, uint16_t>)
        return T(rng() % 3 == 0 ? rng() : rng() % 32769);   // mostly in range
    else
        return T(rng());
}

template <class Pixel>
std::vector<Pixel> Pixels(std::mt19937& rng, size_t n)
{
    using T = decltype(Pixel{}.alpha);
    std::vector<Pixel> out(n);
    for (Pixel& p : out) p = {Random<T>(rng), Random<T>(rng), Random<T>(rng), Random<T>(rng)};
    return out;
}

template <class Pixel>
double Full()
{
    if constexpr (std::is_same_v<Pixel, PF_Pixel8>)
        return 255.0;
    else if constexpr (std::is_same_v<Pixel, PF_Pixel16>)
        return 32768.0;
    else
        return 1.0;
}

std::vector<PF_CompositeMode> Modes(Depth depth)
{
    const std::vector<int> opacities8 = {0, 1, 100, 200, 254, 255};
    const std::vector<int> opacities16 = {0, 1, 12345, 25700, 32767, 32768, 40000, 65535};
    std::vector<PF_CompositeMode> out;
    for (int xfer = PF_Xfer_NONE; xfer <= PF_Xfer_HARD_MIX + 2; ++xfer)
        for (int rgb_only = 0; rgb_only < 2; ++rgb_only)
            for (int o : depth == Depth::k8 ? opacities8 : opacities16) {
                PF_CompositeMode m{};
                m.xfer = PF_TransferMode(xfer);
                m.rgb_only = PF_Boolean(rgb_only);
                // The other depth's opacity is set to something else, which must not count.
                m.opacity = A_u_char(depth == Depth::k8 ? o : 77);
                m.opacitySu = A_u_short(depth == Depth::k8 ? 9999 : o);
                out.push_back(m);
            }
    return out;
}

template <class Pixel>
bool Same(const Pixel& a, const Pixel& b)
{
    if constexpr (std::is_same_v<Pixel, PF_PixelFloat>) {
        for (auto c : {&PF_PixelFloat::alpha, &PF_PixelFloat::red, &PF_PixelFloat::green, &PF_PixelFloat::blue}) {
            const float x = a.*c, y = b.*c;
            if (std::isnan(x) != std::isnan(y)) return false;
            if (!std::isnan(x) && std::memcmp(&x, &y, sizeof x) != 0) return false;
        }
        return true;
    } else {
        return std::memcmp(&a, &b, sizeof(Pixel)) == 0;
    }
}

template <class Pixel>
void ExpectRowsMatchReference(Depth depth, RowWidth width)
{
    std::mt19937 rng(unsigned(depth) * 7919u);
    constexpr size_t kCount = 1200;
    // Row lengths and starts meet every head and tail of a vector loop.
    const std::vector<std::pair<size_t, size_t>> rows = {{0, 0},  {0, 1},  {1, 1},  {3, 2},
                                                         {5, 7},  {2, 15}, {0, 16}, {1, 17},
                                                         {9, 31}, {7, 64}, {0, 65}, {0, kCount}};
    int checked = 0;
    for (const PF_CompositeMode& mode : Modes(depth)) {
        CompositeOp got_op, want_op;
        const PF_Err got_err = hostemu::detail::SelectComposite(depth, mode, &got_op, width);
        const PF_Err want_err = hostemu::reference::SelectReferenceComposite(depth, mode, &want_op);
        ASSERT_EQ(got_err, want_err) << "mode " << mode.xfer;
        if (got_err != PF_Err_NONE) continue;
        std::vector<Pixel> src = Pixels<Pixel>(rng, kCount);
        const std::vector<Pixel> dst = Pixels<Pixel>(rng, kCount);
        // Runs of transparent and of opaque source pixels, which a row may
        // take by shortcuts.
        for (size_t run = 0; run + 16 <= kCount; run += 16) {
            const unsigned kind = rng() % 3;
            if (kind == 2) continue;
            for (size_t i = run; i < run + 16; ++i)
                src[i].alpha = kind == 0 ? 0 : decltype(Pixel{}.alpha)(Full<Pixel>());
        }
        for (const auto& [start, count] : rows) {
            std::vector<Pixel> got = dst, want = dst;
            got_op.row(src.data() + start, got.data() + start, int64_t(count), got_op);
            want_op.row(src.data() + start, want.data() + start, int64_t(count), want_op);
            for (size_t i = 0; i < kCount; ++i) {
                if (Same(got[i], want[i])) continue;
                const Pixel &s = src[i], &d = dst[i], &g = got[i], &w = want[i];
                FAIL() << "depth " << int(depth) << " width " << int(width) << " mode " << mode.xfer << " rgb_only "
                       << int(mode.rgb_only) << " opacity " << int(mode.opacity) << "/"
                       << mode.opacitySu << " pixel " << i << " of row [" << start << ", +"
                       << count << ")\n src " << +s.alpha << " " << +s.red << " " << +s.green
                       << " " << +s.blue << "\n dst " << +d.alpha << " " << +d.red << " "
                       << +d.green << " " << +d.blue << "\n got " << +g.alpha << " " << +g.red
                       << " " << +g.green << " " << +g.blue << "\n want " << +w.alpha << " "
                       << +w.red << " " << +w.green << " " << +w.blue;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST(TransferRows, EightBitRowsMatchThePixelByPixelReference)
{
    for (RowWidth width : Widths()) ExpectRowsMatchReference<PF_Pixel8>(Depth::k8, width);
}

TEST(TransferRows, SixteenBitRowsMatchThePixelByPixelReference)
{
    for (RowWidth width : Widths()) ExpectRowsMatchReference<PF_Pixel16>(Depth::k16, width);
}

TEST(TransferRows, FloatRowsMatchThePixelByPixelReferenceIncludingNaNs)
{
    for (RowWidth width : Widths()) ExpectRowsMatchReference<PF_PixelFloat>(Depth::k32, width);
}

// A row whose source is its destination, or overlaps it a few pixels ahead
// or behind, gives what the reference gives pixel after pixel.
template <class Pixel>
void ExpectOverlappingRowsMatchReference(Depth depth, RowWidth width)
{
    std::mt19937 rng(unsigned(depth) + 5u);
    const std::vector<Pixel> start = Pixels<Pixel>(rng, 120);
    for (PF_TransferMode xfer : {PF_Xfer_IN_FRONT, PF_Xfer_BEHIND, PF_Xfer_MULTIPLY, PF_Xfer_HUE})
        for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 0}, {3, 0}, {0, 3}, {0, 9}, {9, 0}}) {
            PF_CompositeMode mode{};
            mode.xfer = xfer;
            mode.opacity = 200;
            mode.opacitySu = 25700;
            CompositeOp got_op, want_op;
            ASSERT_EQ(hostemu::detail::SelectComposite(depth, mode, &got_op, width), PF_Err_NONE);
            ASSERT_EQ(hostemu::reference::SelectReferenceComposite(depth, mode, &want_op), PF_Err_NONE);
            std::vector<Pixel> got = start, want = start;
            got_op.row(got.data() + from, got.data() + to, 100, got_op);
            want_op.row(want.data() + from, want.data() + to, 100, want_op);
            for (size_t i = 0; i < start.size(); ++i)
                ASSERT_TRUE(Same(got[i], want[i])) << "mode " << xfer << " source at " << from
                                                   << ", destination at " << to << ", pixel " << i
                                                   << ", width " << int(width);
        }
}

TEST(TransferRows, OverlappingRowsMatchThePixelByPixelReference)
{
    for (RowWidth width : Widths()) {
        ExpectOverlappingRowsMatchReference<PF_Pixel8>(Depth::k8, width);
        ExpectOverlappingRowsMatchReference<PF_Pixel16>(Depth::k16, width);
        ExpectOverlappingRowsMatchReference<PF_PixelFloat>(Depth::k32, width);
    }
}

// Where the processor runs the sixteen-pixel rows, the widest choice for 8
// bits is one for every separable mode and behind (so the tests above check
// both sets of rows); the non-separable modes, deep and float rows have one
// set only.
TEST(TransferRows, WidestChoiceTakesTheSixteenPixelRowsWhereTheyRun)
{
    const std::pair<PF_TransferMode, bool> kModes[] = {
        {PF_Xfer_BEHIND, true},        {PF_Xfer_IN_FRONT, true},     {PF_Xfer_ADD, true},
        {PF_Xfer_MULTIPLY, true},      {PF_Xfer_SCREEN, true},       {PF_Xfer_OVERLAY, true},
        {PF_Xfer_SOFT_LIGHT, true},    {PF_Xfer_HARD_LIGHT, true},   {PF_Xfer_DARKEN, true},
        {PF_Xfer_LIGHTEN, true},       {PF_Xfer_DIFFERENCE, true},   {PF_Xfer_DIFFERENCE2, true},
        {PF_Xfer_COLOR_DODGE, true},   {PF_Xfer_COLOR_DODGE2, true}, {PF_Xfer_COLOR_BURN, true},
        {PF_Xfer_COLOR_BURN2, true},   {PF_Xfer_EXCLUSION, true},    {PF_Xfer_LINEAR_DODGE, true},
        {PF_Xfer_LINEAR_BURN, true},   {PF_Xfer_LINEAR_LIGHT, true}, {PF_Xfer_VIVID_LIGHT, true},
        {PF_Xfer_PIN_LIGHT, true},     {PF_Xfer_HARD_MIX, true},     {PF_Xfer_HUE, false},
        {PF_Xfer_SATURATION, false},   {PF_Xfer_COLOR, false},       {PF_Xfer_LUMINOSITY, false},
        {PF_Xfer_COPY, false},
    };
    for (const auto& [xfer, widened] : kModes) {
        PF_CompositeMode mode{};
        mode.xfer = xfer;
        mode.opacity = 200;
        mode.opacitySu = 25700;
        for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
            CompositeOp widest, eight;
            ASSERT_EQ(hostemu::detail::SelectComposite(depth, mode, &widest, RowWidth::kWidest), PF_Err_NONE);
            ASSERT_EQ(hostemu::detail::SelectComposite(depth, mode, &eight, RowWidth::kEight), PF_Err_NONE);
            const bool wide = widened && depth == Depth::k8 && hostemu::detail::WideRowsRun();
            EXPECT_EQ(widest.row != eight.row, wide) << "mode " << xfer << " depth " << int(depth);
        }
    }
}

#if OMBRIX_WIDE_ROWS
// The sixteen-lane min and max (processor instructions) against std::min and
// std::max, whose operand order decides NaNs and signed zeros.
// (Min and Max take them from the AVX-512 form of the rows, however this
// caller is compiled.)
[[gnu::noinline]] void MinAndMaxOf16(const float* a, const float* b, float* min, float* max)
{
    hostemu::detail::lanes::F16 va, vb;
    std::memcpy(&va, a, sizeof va);
    std::memcpy(&vb, b, sizeof vb);
    const auto vmin = hostemu::detail::lanes::Min(va, vb), vmax = hostemu::detail::lanes::Max(va, vb);
    std::memcpy(min, &vmin, sizeof vmin);
    std::memcpy(max, &vmax, sizeof vmax);
}

TEST(TransferLanes, SixteenLaneMinAndMaxAreTheStandardOnesNaNsAndZerosIncluded)
{
    if (!hostemu::detail::WideRowsRun()) GTEST_SKIP() << "no 512-bit vectors here";
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f, -0.0f, nan, -nan, inf, -inf, 1.0f, 0.5f};
    std::vector<float> a, b;
    for (float x : values)
        for (float y : values) {
            a.push_back(x);
            b.push_back(y);
        }
    for (size_t i = 0; i < a.size(); i += 16) {
        float min[16], max[16];
        MinAndMaxOf16(&a[i], &b[i], min, max);
        for (size_t k = 0; k < 16; ++k) {
            const float want_min = std::min(a[i + k], b[i + k]), want_max = std::max(a[i + k], b[i + k]);
            EXPECT_EQ(std::memcmp(&min[k], &want_min, sizeof(float)), 0) << a[i + k] << " " << b[i + k];
            EXPECT_EQ(std::memcmp(&max[k], &want_max, sizeof(float)), 0) << a[i + k] << " " << b[i + k];
        }
    }
}
#endif

// Every pair of 8-bit alphas with colours from the whole range, at opacities
// where the division by the result alpha rounds differently.
TEST(TransferRows, EightBitRowsMatchTheReferenceForEveryPairOfAlphas)
{
    std::mt19937 rng(8);
    std::vector<PF_Pixel8> src(256 * 256), dst(256 * 256);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            src[size_t(a * 256 + b)] = {uint8_t(a), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
            dst[size_t(a * 256 + b)] = {uint8_t(b), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        }
    for (RowWidth width : Widths())
        for (PF_TransferMode xfer : {PF_Xfer_IN_FRONT, PF_Xfer_BEHIND, PF_Xfer_MULTIPLY, PF_Xfer_SOFT_LIGHT,
                                     PF_Xfer_COLOR_DODGE, PF_Xfer_VIVID_LIGHT, PF_Xfer_HUE})
            for (int opacity : {255, 200, 77})
                for (int rgb_only = 0; rgb_only < 2; ++rgb_only) {
                    PF_CompositeMode mode{};
                    mode.xfer = xfer;
                    mode.opacity = A_u_char(opacity);
                    mode.rgb_only = PF_Boolean(rgb_only);
                    CompositeOp got_op, want_op;
                    ASSERT_EQ(hostemu::detail::SelectComposite(Depth::k8, mode, &got_op, width), PF_Err_NONE);
                    ASSERT_EQ(hostemu::reference::SelectReferenceComposite(Depth::k8, mode, &want_op), PF_Err_NONE);
                    std::vector<PF_Pixel8> got = dst, want = dst;
                    got_op.row(src.data(), got.data(), int64_t(src.size()), got_op);
                    want_op.row(src.data(), want.data(), int64_t(src.size()), want_op);
                    ASSERT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(PF_Pixel8)), 0)
                        << "mode " << xfer << " opacity " << opacity << " rgb_only " << rgb_only
                        << " width " << int(width);
                }
}

}  // namespace
