// Drawing the pattern over a work world by inverse mapping: each target
// pixel finds its place in the centred, scaled and rotated pattern, wraps it
// into the pattern, samples it (nearest or subpixel), cross-fades tiles
// ("Overlap") and takes the mask layer's alpha.
#pragma once

#include <cstdint>

#include "framework/pixels/iterate_job.h"
#include "framework/pixels/layer_sampler.h"
#include "framework/pixels/tile_remainder.h"

namespace Ombrix::PatternOverlay {

struct PatternTransformSettings {
    double position_x, position_y;   // output position of the pattern's centre
    double scale_x, scale_y;
    double rotation;                 // radians
    bool nearest;
    const PF_EffectWorld* pattern;   // not owned
    uint32_t wrap_mode;              // WrapMode
    double overlap;                  // 0..1
    const PF_EffectWorld* mask;      // not owned; null: none
};

// The placement of the pattern (its centre at the position, scaled, then
// rotated) and its inverse. False when the placement cannot be inverted
// (a zero or non-finite scale, a non-finite position or rotation).
void PatternPlacement(const PatternTransformSettings& s, double width, double height,
                      Matrix3x3& placement);
bool InvertMatrix(const Matrix3x3& m, Matrix3x3& inverse);

// Nearest-neighbour sampling with the sampler's wrap mode: the position is
// wrapped into the world (Repeat without a seam blend), rounded to 16.16
// fixed point and handed to the sampler's host operation.
template <class Traits>
PF_Err SampleWrapped(const LayerSampler& sampler, double x, double y,
                     typename Traits::Pixel* out);

// The same samples for positions that step along rows: the source checked
// once, the wrap's remainders taken in the tile of the last position. One
// lives for one stripe on one thread; the sampler must outlive it unchanged.
template <class Traits>
class NearestRowSampler {
public:
    explicit NearestRowSampler(const LayerSampler& sampler);
    // As SampleWrapped<Traits>(sampler, x, y, out).
    PF_Err Sample(double x, double y, typename Traits::Pixel* out);

private:
    const LayerSampler& sampler_;
    bool has_source_;
    TileRemainder rx_, ry_;
};

class PatternTransformKernel
    : public DepthStripeJob<PatternTransformKernel, PatternTransformSettings> {
public:
    // Acquires the sampling suites through the suite cache (a missing suite
    // throws its host error); the caller sets the rectangle.
    PatternTransformKernel(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                           PF_EffectWorld* target, const PatternTransformSettings* settings);

    template <class Traits>
    PF_Err Body(const PixelRect& stripe, bool polls);

    Matrix3x3 matrix{};
    bool drawable = false;   // the placement could be inverted
    LayerSampler nearest_pattern, subpixel_pattern;
    bool has_mask = false;
    LayerSampler nearest_mask, subpixel_mask;

private:
    template <class Traits, bool kNearest>
    PF_Err Transform(const PixelRect& stripe, bool polls, const LayerSampler& pattern,
                     const LayerSampler& mask);
};

}  // namespace Ombrix::PatternOverlay
