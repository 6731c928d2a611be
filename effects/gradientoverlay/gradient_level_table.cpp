#include "gradient_level_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "gradient_ramp_math.h"

#if !defined(OMBRIX_FORM)
namespace Ombrix::GradientOverlay {

namespace {

// Clearance from a level's edges, in 8-bit steps. With colour channels
// within 0..1 and curve weights summing to at most 1, the curve is off the
// exact one by at most about 2 units in the last place (u^2, u(1 - s), the
// final rounding), 1 - w by one more, the blend by about 11 units of a
// channel's value, and c x 255 + 0.5 then by about 3400 x 2^-24, 2.1e-4 of
// a step. Both ends must clear the edges by more than twice that; this
// margin does by a factor of four and a half.
constexpr float kMargin = 1.0f / 512.0f;

bool Within(float v, float low, float high) { return v >= low && v <= high; }   // NaN: no

bool ColoursKeepTheBound(std::initializer_list<ArgbColor> colours)
{
    for (const ArgbColor& c : colours)
        for (float v : {c.alpha, c.red, c.green, c.blue})
            if (!Within(v, 0.0f, 1.0f)) return false;
    return true;
}

bool CurveKeepsTheBound(const SmoothnessCurve& curve)
{
    return Within(curve.s, 0.0f, 1.0f) && Within(curve.one_minus_s, 0.0f, 1.0f) &&
           double(curve.s) + double(curve.one_minus_s) <= 1.0 + 1e-6;
}

bool KeepsTheBound(const TwoColorRamp& r)
{
    return ColoursKeepTheBound({r.first, r.last}) && CurveKeepsTheBound(r.curve);
}

bool KeepsTheBound(const ThreeColorRamp& r)
{
    return ColoursKeepTheBound({r.first, r.middle, r.last}) && CurveKeepsTheBound(r.curve);
}

// The 8-bit level of a channel's scaled value v = c x 255 + 0.5 (before
// the clamp): 0 below 1, k on k..k+1, 255 from 255; with 256 added where
// some value within the margin of v has another level. Without branches,
// so that the loop over a run of channels is vector code.
inline int32_t LevelOf(float channel)
{
    const float product = channel * 255.0f;
    const float v = product + 0.5f;
    const bool low = v <= 1.0f - kMargin;
    const bool high = v >= 255.0f + kMargin;
    const bool middle = (v >= 1.0f + kMargin) & (v <= 255.0f - kMargin);   // NaN: none of the three
    const float inside = RampMath::Select(middle, v, 1.0f);
    const int32_t k = int32_t(inside);   // positive: truncation is the floor
    const bool clear = (inside - float(k) >= kMargin) & (float(k + 1) - inside >= kMargin);
    const int32_t level = (k & -int32_t(middle)) | (255 & -int32_t(high));   // 0 when low
    const bool safe = low | high | (middle & clear);
    return level | (256 & -int32_t(!safe));
}

}  // namespace
}  // namespace Ombrix::GradientOverlay
#endif

// The hot loops, compiled once per instruction-set form (framework/isa_forms.h).
#if defined(OMBRIX_FORM)
namespace Ombrix::GradientOverlay::OMBRIX_FORM {

OMBRIX_INLINE_CALLS
void LevelsOfRun(const float* in, int32_t* out_levels, std::size_t count)
{
    const float* __restrict channels = in;
    int32_t* __restrict levels = out_levels;
    for (std::size_t i = 0; i < count; ++i) levels[i] = LevelOf(channels[i]);
}

}  // namespace Ombrix::GradientOverlay::OMBRIX_FORM
#endif

// The sections above once more for each instruction-set form, then the code
// that chooses among them (framework/isa_forms.h).
#include "framework/isa_forms.h"
#if defined(OMBRIX_FORM)
#include __FILE__
#else

namespace Ombrix::GradientOverlay {

namespace {

void LevelsOfRun(const float* in, int32_t* out_levels, std::size_t count)
{
    return OMBRIX_CHOSEN_FORM(LevelsOfRun, in, out_levels, count);
}

// The pixel for every position of each cell from the levels of the colours
// at its ends, or kWorkOut.
void CellWords(const int32_t* low, const int32_t* high, uint32_t* words, std::size_t n)
{
    for (std::size_t j = 0; j < n; ++j) {
        uint32_t word = 0;
        bool certain = true;
        for (std::size_t c = 0; c < 4; ++c) {
            const int32_t a = low[4 * j + c], b = high[4 * j + c];
            certain = certain && a == b && a < 256;
            word |= uint32_t(a & 255) << (8 * c);
        }
        words[j] = certain ? word : LevelTable8::kWorkOut;
    }
}

// The next float below a positive one.
float FloatBelow(float v)
{
    return std::bit_cast<float>(std::bit_cast<uint32_t>(v) - 1u);
}

uint32_t PixelWord(const ArgbColor& c)
{
    const float m[4] = {c.alpha, c.red, c.green, c.blue};
    return RampMath::Pack8(m);
}

}  // namespace

void LevelTable8::Build(const TwoColorRamp& ramp, int log2_cells)
{
    words_.clear();
    if (KeepsTheBound(ramp)) BuildFor(ramp, log2_cells);
}

void LevelTable8::Build(const ThreeColorRamp& ramp, int log2_cells)
{
    words_.clear();
    if (KeepsTheBound(ramp)) BuildFor(ramp, log2_cells);
}

template <class Ramp>
void LevelTable8::BuildFor(const Ramp& ramp, int log2_cells)
{
    log2_cells = std::clamp(log2_cells, 1, 20);
    const uint32_t cells = 1u << log2_cells;
    const float step = 1.0f / float(cells);
    cells_ = float(cells);
    words_.assign(std::size_t(cells) + 2, kWorkOut);

    // The ends: the first colour at 0 (and below), the last at 1 (and above).
    const float ends[2] = {0.0f, 1.0f};
    ArgbColor end_colours[2];
    ColorsOfRun(ramp, ends, end_colours, 2);
    words_[0] = PixelWord(end_colours[0]);
    words_[std::size_t(cells) + 1] = PixelWord(end_colours[1]);

    // Cell k holds k/cells <= t < (k + 1)/cells (with the halves' border
    // 0.5 on a cell edge); its ends are its lowest and highest float, the
    // lowest of cell 0 being the smallest positive one.
    constexpr uint32_t kBatch = 1024;
    std::vector<float> low(kBatch), high(kBatch);
    std::vector<ArgbColor> low_colours(kBatch), high_colours(kBatch);
    std::vector<int32_t> low_levels(4 * kBatch), high_levels(4 * kBatch);
    for (uint32_t k0 = 0; k0 < cells; k0 += kBatch) {
        const uint32_t n = std::min(kBatch, cells - k0);
        for (uint32_t j = 0; j < n; ++j) {
            const uint32_t k = k0 + j;
            low[j] = k == 0 ? std::numeric_limits<float>::denorm_min() : float(k) * step;
            high[j] = FloatBelow(float(k + 1) * step);
        }
        ColorsOfRun(ramp, low.data(), low_colours.data(), n);
        ColorsOfRun(ramp, high.data(), high_colours.data(), n);
        LevelsOfRun(reinterpret_cast<const float*>(low_colours.data()), low_levels.data(), 4 * n);
        LevelsOfRun(reinterpret_cast<const float*>(high_colours.data()), high_levels.data(),
                    4 * n);
        CellWords(low_levels.data(), high_levels.data(), words_.data() + std::size_t(k0) + 1, n);
    }
}

}  // namespace Ombrix::GradientOverlay
#endif
