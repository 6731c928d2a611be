#include "gradient_level_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "gradient_channel_levels.h"
#include "gradient_ramp_math.h"

namespace Ombrix::GradientOverlay {

namespace {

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
