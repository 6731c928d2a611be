#include "gradient_level_table.h"

#include <algorithm>
#include <cmath>

#include "gradient_ramp_math.h"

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

// The 8-bit level of a channel's scaled value c x 255 + 0.5 (before the
// clamp), or -1 when the value lies within the margin of a level's edge.
// Levels: 0 below 1, k on k..k+1, 255 from 255.
int SafeLevel(float channel)
{
    const float product = channel * 255.0f;
    const float v = product + 0.5f;
    if (v <= 1.0f - kMargin) return 0;
    if (v >= 255.0f + kMargin) return 255;
    if (!(v >= 1.0f + kMargin && v <= 255.0f - kMargin)) return -1;   // NaN too
    const float level = std::floor(v);
    if (v - level < kMargin || level + 1.0f - v < kMargin) return -1;
    return int(level);
}

// The pixel for every position of a cell from the colours at its ends.
uint32_t CellWord(const ArgbColor& low, const ArgbColor& high)
{
    const float a[4] = {low.alpha, low.red, low.green, low.blue};
    const float b[4] = {high.alpha, high.red, high.green, high.blue};
    uint32_t word = 0;
    for (int c = 0; c < 4; ++c) {
        const int level = SafeLevel(a[c]);
        if (level < 0 || level != SafeLevel(b[c])) return LevelTable8::kWorkOut;
        word |= uint32_t(level) << (8 * c);
    }
    return word;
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
    for (uint32_t k0 = 0; k0 < cells; k0 += kBatch) {
        const uint32_t n = std::min(kBatch, cells - k0);
        for (uint32_t j = 0; j < n; ++j) {
            const uint32_t k = k0 + j;
            low[j] = k == 0 ? std::nextafter(0.0f, 1.0f) : float(k) * step;
            high[j] = std::nextafter(float(k + 1) * step, 0.0f);
        }
        ColorsOfRun(ramp, low.data(), low_colours.data(), n);
        ColorsOfRun(ramp, high.data(), high_colours.data(), n);
        for (uint32_t j = 0; j < n; ++j)
            words_[std::size_t(k0 + j) + 1] = CellWord(low_colours[j], high_colours[j]);
    }
}

}  // namespace Ombrix::GradientOverlay
