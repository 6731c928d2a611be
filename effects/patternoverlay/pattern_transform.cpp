/*
 * Draws the pattern into a target world by inverse mapping. PatternTransformKernel's constructor
 * builds the placement matrix from scale, rotation and position and inverts it once. Each target
 * pixel is then mapped back to pattern coordinates and sampled through the host's sampling suites.
 * Nearest drawing uses NearestRowSampler, which applies the wrap mode itself; other drawing uses
 * LayerRowSampler. With Repeat wrap and an overlap, tiles are placed closer than the pattern size
 * and the overlapping bands are cross-faded. An optional mask, stretched over the whole target,
 * then scales each pixel's alpha. Matrices act on row vectors, so translation sits in the third
 * row.
 */
#include "pattern_transform.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "framework/pixels/fixed_point.h"
#include "framework/pixels/layer_row_sampler.h"
#include "framework/pixels/layer_sample_wrap.h"
#include "framework/render/render_checks.h"

namespace Ombrix::PatternOverlay {

namespace {

// Row-major product; with row vectors, Multiply(a, b) applies a first and then b.
Matrix3x3 Multiply(const Matrix3x3& a, const Matrix3x3& b)
{
    Matrix3x3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// The offset goes into the third row because points are row vectors [x y 1].
Matrix3x3 Translation(double tx, double ty)
{
    Matrix3x3 t;
    MakeIdentity3x3(t);
    t.m[2][0] = tx;
    t.m[2][1] = ty;
    return t;
}

// x - trunc(x / period) x period, brought into [0, period); r takes the
// remainder by period.
template <class Remainder>
double Wrap(Remainder& r, double x, double period)
{
    // A remainder that keeps the sign of x is shifted up by one period: x = -3 with period 10
    // gives 7.
    double w = r(x);
    if (w < 0.0) w += period;
    return w;
}

using LayerSampleWrap::ToColor;

// Channel-wise sums and scalings in ArgbColor, used to blend overlap samples by their weights.
ArgbColor Add(const ArgbColor& a, const ArgbColor& b)
{
    return ArgbColor{a.alpha + b.alpha, a.red + b.red, a.green + b.green, a.blue + b.blue};
}

ArgbColor Scale(const ArgbColor& c, float w)
{
    return ArgbColor{c.alpha * w, c.red * w, c.green * w, c.blue * w};
}

// Mask alpha times the pixel's alpha, truncated at 8 and 16 bits.
template <class Traits>
typename Traits::Channel MaskedAlpha(typename Traits::Channel mask, typename Traits::Channel alpha);
// At 8 bits, mask 128 and alpha 200 give 100 (100.4 truncated).
template <>
uint8_t MaskedAlpha<Depth8>(uint8_t mask, uint8_t alpha)
{
    return uint8_t(float(mask) * (1.0f / 255.0f) * float(alpha));
}
template <>
uint16_t MaskedAlpha<Depth16>(uint16_t mask, uint16_t alpha)
{
    // Full alpha at 16 bits is 32768.
    return uint16_t(float(mask) * (1.0f / 32768.0f) * float(alpha));
}
template <>
float MaskedAlpha<DepthFloat>(float mask, float alpha)
{
    return mask * alpha;
}

}  // namespace

// Maps a pattern pixel to target coordinates: the pattern is centred on the origin, scaled,
// rotated by rotation radians, then moved to the position. Example: a 100×50 pattern at scale 1,
// rotation 0 and position (300, 200) sends its centre (50, 25) to (300, 200).
void PatternPlacement(const PatternTransformSettings& s, double width, double height,
                      Matrix3x3& placement)
{
    Matrix3x3 m;
    MakeIdentity3x3(m);
    m = Multiply(m, Translation(-width / 2.0, -height / 2.0));
    Matrix3x3 scale;
    MakeIdentity3x3(scale);
    scale.m[0][0] = s.scale_x;
    scale.m[1][1] = s.scale_y;
    m = Multiply(m, scale);
    const double c = std::cos(s.rotation), sn = std::sin(s.rotation);
    // Rotating the first two columns of every row equals multiplying on the right by the rotation,
    // giving x' = x cos − y sin and y' = x sin + y cos, with the translation row included.
    for (auto& row : m.m) {
        const double m0 = row[0], m1 = row[1];
        row[0] = m0 * c - m1 * sn;
        row[1] = m0 * sn + m1 * c;
    }
    placement = Multiply(m, Translation(s.position_x, s.position_y));
}

bool InvertMatrix(const Matrix3x3& matrix, Matrix3x3& inverse)
{
    const auto& m = matrix.m;
    // Determinant by the rule of Sarrus; a zero scale makes it 0, and then the placement is
    // refused.
    const double det = m[0][0] * m[1][1] * m[2][2] + m[2][0] * m[0][1] * m[1][2] +
                       m[2][1] * m[0][2] * m[1][0] - m[0][0] * m[1][2] * m[2][1] -
                       m[0][2] * m[1][1] * m[2][0] - m[1][0] * m[0][1] * m[2][2];
    // Singular or non-finite matrices are rejected before any division.
    if (det == 0.0 || !std::isfinite(det)) return false;
    auto& r = inverse.m;
    // Each entry is a cofactor of the transpose divided by the determinant, which is the adjugate
    // formula.
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    // A very large or very small determinant can still overflow an entry, so every result is
    // checked too.
    for (const auto& row : r)
        for (double v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

namespace {

// The nearest sample at (x, y), for a sampler with a source; rx and ry take
// remainders by the wrap's periods.
template <class Traits, class Remainder>
PF_Err NearestSample(const LayerSampler& s, Remainder& rx, Remainder& ry, double x, double y,
                     typename Traits::Pixel* out)
{
    // A position that no wrap can place: transparent, the host is not asked.
    if (std::isnan(x) || std::isnan(y)) {
        LayerSampleWrap::Transparent(out);
        return PF_Err_NONE;
    }
    // Edge clamps each coordinate to 0..w1 (0..h1 for y). Repeat wraps by w and then clamps to w1.
    // Mirror wraps by w2 and folds values above w back down.
    switch (s.wrap_mode) {
    case kWrapNone: break;
    case kWrapEdge:
        x = x < 0.0 ? 0.0 : std::min(x, s.w1);
        y = y < 0.0 ? 0.0 : std::min(y, s.h1);
        break;
    case kWrapRepeat:
        x = std::min(Wrap(rx, x, s.w), s.w1);
        y = std::min(Wrap(ry, y, s.h), s.h1);
        break;
    case kWrapMirror: {
        auto mirror = [](Remainder& r, double v, double size, double size2, double last) {
            double m = Wrap(r, v, size2);
            // Example with s.w 10 and s.w2 20: 13 folds to 7, and -3 wraps to 17 and then folds to
            // 3.
            if (m > size) m = size2 - m;
            return std::min(m, last);
        };
        x = mirror(rx, x, s.w, s.w2, s.w1);
        y = mirror(ry, y, s.h, s.h2, s.h1);
        break;
    }
    // An unknown wrap mode returns without writing out.
    default: return PF_Err_NONE;
    }
    if (std::isnan(x) || std::isnan(y)) {   // an infinite position wraps to nothing
        LayerSampleWrap::Transparent(out);
        return PF_Err_NONE;
    }
    // The host samples at fixed-point coordinates with the sampler's params, through the function
    // chosen for this depth.
    return LayerSampleWrap::HostSample<Traits>::Get(s)(s.in_data->effect_ref, ToFixed(x),
                                                       ToFixed(y), &s.params, out);
}

}  // namespace

template <class Traits>
PF_Err SampleWrapped(const LayerSampler& s, double x, double y, typename Traits::Pixel* out)
{
    // Nothing to sample: transparent, the host is not asked.
    if (!LayerSampleWrap::HasSource(s)) {
        LayerSampleWrap::Transparent(out);
        return PF_Err_NONE;
    }
    // Remainders are built on every call here; NearestRowSampler builds them once and reuses them.
    PlainRemainder rx{LayerSampleWrap::PeriodX(s)}, ry{LayerSampleWrap::PeriodY(s)};
    return NearestSample<Traits>(s, rx, ry, x, y, out);
}

// Whether there is a source, and both remainders, are fixed at construction, so Sample does no
// setup per pixel.
template <class Traits>
NearestRowSampler<Traits>::NearestRowSampler(const LayerSampler& sampler)
    : sampler_(sampler),
      has_source_(LayerSampleWrap::HasSource(sampler)),
      rx_(LayerSampleWrap::PeriodX(sampler)),
      ry_(LayerSampleWrap::PeriodY(sampler))
{
}

template <class Traits>
PF_Err NearestRowSampler<Traits>::Sample(double x, double y, typename Traits::Pixel* out)
{
    if (!has_source_) {
        LayerSampleWrap::Transparent(out);
        return PF_Err_NONE;
    }
    return NearestSample<Traits>(sampler_, rx_, ry_, x, y, out);
}

template class NearestRowSampler<Depth8>;
template class NearestRowSampler<Depth16>;
template class NearestRowSampler<DepthFloat>;

template PF_Err SampleWrapped<Depth8>(const LayerSampler&, double, double, PF_Pixel8*);
template PF_Err SampleWrapped<Depth16>(const LayerSampler&, double, double, PF_Pixel16*);
template PF_Err SampleWrapped<DepthFloat>(const LayerSampler&, double, double, PF_PixelFloat*);

// There is no input world: the pattern and mask are sampled through the host rather than read as
// the job's input.
PatternTransformKernel::PatternTransformKernel(PF_InData* in_data, AEGP_SuiteHandler* suites,
                                               uint32_t depth, PF_EffectWorld* target,
                                               const PatternTransformSettings* s)
    : DepthStripeJob(in_data, suites, depth, nullptr, target, s)
{
    const auto* sampling8 = suites->Sampling8Suite1();
    const auto* sampling16 = suites->Sampling16Suite1();
    const auto* sampling_float = suites->SamplingFloatSuite1();
    // Each sampler gets its world, the wrap mode, and the host's nearest or subpixel sampling
    // functions for all three depths.
    auto set_up = [&](LayerSampler& sampler, const PF_EffectWorld* world, uint32_t wrap,
                      bool nearest) {
        sampler.Init(in_data, suites, world, wrap);
        sampler.sample8 = nearest ? sampling8->nn_sample : sampling8->subpixel_sample;
        sampler.sample16 = nearest ? sampling16->nn_sample16 : sampling16->subpixel_sample16;
        sampler.sample_float =
            nearest ? sampling_float->nn_sample_float : sampling_float->subpixel_sample_float;
    };
    // Both pattern samplers are built, so Body can pick either from s.nearest.
    set_up(nearest_pattern, s->pattern, s->wrap_mode, true);
    set_up(subpixel_pattern, s->pattern, s->wrap_mode, false);
    has_mask = HasPixels(s->mask);
    // The mask never wraps, and when it has no pixels its samplers get no world.
    set_up(nearest_mask, has_mask ? s->mask : nullptr, kWrapNone, true);
    set_up(subpixel_mask, has_mask ? s->mask : nullptr, kWrapNone, false);

    // Only a pattern with pixels sets drawable, to whether the placement inverts; matrix then maps
    // target pixels back to pattern coordinates.
    if (HasPixels(s->pattern)) {
        Matrix3x3 placement;
        PatternPlacement(*s, double(s->pattern->width), double(s->pattern->height), placement);
        drawable = InvertMatrix(placement, matrix);
    }
}

template <class Traits>
PF_Err PatternTransformKernel::Body(const PixelRect& stripe, bool polls)
{
    const PatternTransformSettings& s = *settings;
    // The sampler pair passed matches the row sampler type Transform picks from kNearest.
    if (s.nearest) return Transform<Traits, true>(stripe, polls, nearest_pattern, nearest_mask);
    return Transform<Traits, false>(stripe, polls, subpixel_pattern, subpixel_mask);
}

template <class Traits, bool kNearest>
PF_Err PatternTransformKernel::Transform(const PixelRect& stripe, bool polls,
                                         const LayerSampler& pattern, const LayerSampler& mask)
{
    using Pixel = typename Traits::Pixel;
    // A placement that cannot be inverted draws nothing.
    if (!drawable) return PF_Err_NONE;
    const PatternTransformSettings& s = *settings;
    // The samples of this stripe's rows, each position placed by its own
    // arithmetic; the products of the row and the samplers' tiles are kept
    // from one position to the next.
    using RowSampler =
        std::conditional_t<kNearest, NearestRowSampler<Traits>, LayerRowSampler<Traits>>;
    RowSampler pattern_samples(pattern), mask_samples(mask);
    PF_Err err = PF_Err_NONE;
    auto sample = [&](double u, double v, Pixel* out) {
        if (err != PF_Err_NONE) return;   // after a failure no further samples are taken
        err = pattern_samples.Sample(u, v, out);
    };
    auto sample_mask = [&](double u, double v, Pixel* out) {
        if (err != PF_Err_NONE) return;
        err = mask_samples.Sample(u, v, out);
    };

    // With row vectors, target (x, y) maps to u = x·m00 + y·m10 + m20 and v = x·m01 + y·m11 + m21.
    // The y terms are computed once per row.
    const double m00 = matrix.m[0][0], m01 = matrix.m[0][1];
    const double m10 = matrix.m[1][0], m11 = matrix.m[1][1];
    const double m20 = matrix.m[2][0], m21 = matrix.m[2][1];
    const double W = double(s.pattern->width), H = double(s.pattern->height);
    // Half the overlap is taken off each tile period. Example: W 100 with overlap 0.2 gives o 0.1,
    // a tile every 90 pixels (pw) and a 10-pixel blend band (ow) at each tile's start.
    const double o = s.overlap * 0.5;
    // Overlap applies only with Repeat wrap and an amount above 0.00001.
    const bool overlap = s.wrap_mode == kWrapRepeat && o > 0.00001;
    const double pw = (1.0 - o) * W, ph = (1.0 - o) * H, ow = o * W, oh = o * H;
    TileRemainder overlap_u(pw), overlap_v(ph);
    // The mask is stretched over the whole target; a target one pixel wide
    // (or high) takes the mask's first column (row).
    const double last_x = double(output->width) - 1.0, last_y = double(output->height) - 1.0;
    const double mask_w1 = mask.w1;

    // Scratch pixels for up to four overlap samples and the mask sample, reused across the whole
    // stripe.
    Pixel a{}, b{}, c{}, d{}, mask_pixel{};
    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        Pixel* row = RowOf<Traits>(output, y);
        const double dy = y;
        const double u_row = dy * m10, v_row = dy * m11;
        if (!overlap && !has_mask) {
            // The pattern alone: one sample a pixel, none after a failure.
            for (int32_t x = stripe.left; x < stripe.right && err == PF_Err_NONE; ++x) {
                const double dx = x;
                err = pattern_samples.Sample(dx * m00 + u_row + m20, dx * m01 + v_row + m21,
                                             &row[x]);
            }
            if (err != PF_Err_NONE) return err;
            if (polls)
                if (PF_Err abort = PollAbort(in_data)) return abort;
            continue;
        }
        // The target row is scaled into the mask's rows: with last_y 99 and mask.h1 49, row 50
        // reads mask row 24.75.
        const double mask_y = last_y > 0.0 ? dy * mask.h1 / last_y : 0.0;
        for (int32_t x = stripe.left; x < stripe.right; ++x) {
            const double dx = x;
            const double u = dx * m00 + u_row + m20;
            const double v = dx * m01 + v_row + m21;
            Pixel& target = row[x];
            if (!overlap) {
                sample(u, v, &target);
            } else {
                // uu and vv lie in [0, pw) and [0, ph). Positions past both bands take a single
                // sample.
                const double uu = Wrap(overlap_u, u, pw), vv = Wrap(overlap_v, v, ph);
                if (uu >= ow && vv >= oh) {
                    sample(uu, vv, &target);
                } else if (uu >= ow) {
                    sample(uu, vv, &a);
                    sample(uu, vv + ph, &b);
                    const float t = float(vv / oh);
                    Traits::FromColor(Add(Scale(ToColor<Traits>(a), t),
                                          Scale(ToColor<Traits>(b), 1.0f - t)),
                                      target);
                } else if (vv >= oh) {
                    // The left band blends the same way with the sample one tile period to the
                    // right.
                    sample(uu, vv, &a);
                    sample(uu + pw, vv, &b);
                    const float t = float(uu / ow);
                    Traits::FromColor(Add(Scale(ToColor<Traits>(a), t),
                                          Scale(ToColor<Traits>(b), 1.0f - t)),
                                      target);
                } else {
                    // In the corner the four samples are blended bilinearly with the same two
                    // weights.
                    sample(uu, vv, &a);
                    sample(uu + pw, vv, &b);
                    sample(uu, vv + ph, &c);
                    sample(uu + pw, vv + ph, &d);
                    const float tx = float(uu / ow), ty = float(vv / oh);
                    const ArgbColor blended = Add(
                        Add(Add(Scale(Scale(ToColor<Traits>(a), tx), ty),
                                Scale(Scale(ToColor<Traits>(b), 1.0f - tx), ty)),
                            Scale(Scale(ToColor<Traits>(c), tx), 1.0f - ty)),
                        Scale(Scale(ToColor<Traits>(d), 1.0f - tx), 1.0f - ty));
                    Traits::FromColor(blended, target);
                }
            }
            // The mask scales the alpha after any overlap blending, so blended pixels are masked
            // too.
            if (has_mask) {
                sample_mask(last_x > 0.0 ? dx * mask_w1 / last_x : 0.0, mask_y, &mask_pixel);
                target.alpha = MaskedAlpha<Traits>(mask_pixel.alpha, target.alpha);
            }
        }
        // After a failure the loop still runs but takes no samples; the first error is returned at
        // the end of the row.
        if (err != PF_Err_NONE) return err;
        if (polls)
            if (PF_Err abort = PollAbort(in_data)) return abort;
    }
    return PF_Err_NONE;
}

// Body and Transform are defined in this file, so each depth's Body is instantiated explicitly.
template PF_Err PatternTransformKernel::Body<Depth8>(const PixelRect&, bool);
template PF_Err PatternTransformKernel::Body<Depth16>(const PixelRect&, bool);
template PF_Err PatternTransformKernel::Body<DepthFloat>(const PixelRect&, bool);

}  // namespace Ombrix::PatternOverlay
