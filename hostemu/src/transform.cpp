/*
 * Resamples a world through separate x and y scale-and-offset maps and hands each finished row to
 * a composite operation. ReadAxisMaps turns the matrix into the two AxisMap values. ResampleWorld
 * dispatches by depth to ResampleAt, which builds one tap list per axis with BuildTaps and
 * combines the two as a separable filter. Each destination pixel is the alpha-weighted average of
 * its taps, stored back at the pixel's depth by Store, and rows are composited into dst one at a
 * time through op.row.
 */
#include "transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hostemu::detail {

namespace {

// One source pixel's share of a destination pixel along one axis.
struct Tap {
    // Source column or row, always inside [0, n) for taps that BuildTaps makes.
    int64_t index;
    // Fraction of the destination pixel's footprint that this source pixel covers; a pixel's
    // weights sum to at most 1, and to less where its footprint leaves the source.
    double weight;
};

// The taps of destination pixels d0 .. d1 - 1 along one axis: those of d are
// taps[first[d - d0]] .. taps[first[d - d0 + 1]] - 1.
struct AxisTaps {
    std::vector<Tap> taps;
    std::vector<size_t> first;
};

// Footprints of neighbouring destination pixels tile the source line when
// shrinking and overlap by less than a pixel when enlarging, so the taps
// number at most the source length plus twice the destination length.
void BuildTaps(const AxisMap& map, bool high_quality, int64_t n, int64_t d0, int64_t d1, AxisTaps* out)
{
    out->taps.clear();
    // One entry per destination pixel plus an end marker, so the taps of the last pixel are
    // bounded too.
    out->first.assign(size_t(d1 - d0 + 1), 0);
    const double magnitude = std::fabs(map.scale);
    const double size = double(n);
    for (int64_t d = d0; d < d1; ++d) {
        out->first[size_t(d - d0)] = out->taps.size();
        // Source position of the destination pixel's centre.
        const double c = (double(d) + 0.5 - map.offset) / map.scale;
        if (!high_quality) {
            // Low quality gives one full-weight tap, or none when the centre lies outside the
            // source, which leaves that pixel transparent.
            if (c >= 0.0 && c < size) out->taps.push_back({int64_t(c), 1.0});
            continue;
        }
        double lo, hi;
        if (magnitude >= 1.0) {
            // Enlarging: a one-pixel box, i.e. linear interpolation between
            // the two nearest pixels, held inside the source at its edges.
            if (!(c >= 0.0 && c < size)) continue;
            // Example with scale 2 and offset 0: d = 1 gives c = 0.75, footprint [0.25, 1.25), tap
            // 0 weighted 0.75 and tap 1 weighted 0.25; d = 0 gives c = 0.25, held at 0.5, so tap 0
            // alone has weight 1.
            const double held = std::clamp(c, 0.5, size - 0.5);
            lo = held - 0.5;
            hi = held + 0.5;
        } else {
            // Shrinking: the footprint is the destination pixel mapped back, 1 / |scale| source
            // pixels wide. With scale 0.5 and offset 0, d = 0 gives c = 1, footprint [0, 2), and
            // taps 0 and 1 each weigh 0.5.
            const double half = 0.5 / magnitude;
            lo = c - half;
            hi = c + half;
        }
        const double length = hi - lo;
        if (!(length > 0.0) || !std::isfinite(length)) continue;
        // Only the part inside the source takes taps, but weights still divide by the full length,
        // so a footprint half outside sums to 0.5 and that pixel comes out partly transparent.
        const double left = std::max(lo, 0.0), right = std::min(hi, size);
        if (!(right > left)) continue;
        const int64_t i1 = int64_t(std::ceil(right));
        for (int64_t i = int64_t(std::floor(left)); i < i1; ++i) {
            const double overlap = std::min(right, double(i + 1)) - std::max(left, double(i));
            if (overlap > 0.0) out->taps.push_back({i, overlap / length});
        }
    }
    out->first[size_t(d1 - d0)] = out->taps.size();
}

template <class Pixel>
struct Levels;
template <>
struct Levels<PF_Pixel8> {
    static constexpr double kFull = 255.0;
    static constexpr bool kInteger = true;
};
template <>
struct Levels<PF_Pixel16> {
    static constexpr double kFull = 32768.0;
    static constexpr bool kInteger = true;
};
template <>
struct Levels<PF_PixelFloat> {
    static constexpr double kFull = 1.0;
    static constexpr bool kInteger = false;
};

// A value in channel units stored at the pixel's depth.
template <class Pixel, class T>
inline T Store(double v)
{
    if constexpr (Levels<Pixel>::kInteger) {
        // Rounds to nearest; NaN and negatives give 0 and values at or above full scale saturate:
        // 8-bit 254.6 gives 255, -3 gives 0. Float depths are stored unclamped.
        const double q = v + 0.5;
        if (!(q >= 0.0)) return 0;
        if (q >= Levels<Pixel>::kFull) return T(Levels<Pixel>::kFull);
        return T(q);
    } else {
        return T(v);
    }
}

// Alpha as a 0..1 weight: 16-bit 16384 gives 0.5, and values above full scale count as 1.
template <class T>
inline double AlphaWeight(T a, double full)
{
    const double v = double(a) / full;
    return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;   // NaN as 0
}

template <class Pixel>
void ResampleAt(bool high_quality, const PF_EffectWorld& src, const AxisMap& xm, const AxisMap& ym,
                const PF_Rect& rect, PF_EffectWorld& dst, const CompositeOp& op)
{
    using T = decltype(Pixel{}.alpha);
    constexpr double kFull = Levels<Pixel>::kFull;
    // Taps cover only the rect's columns and rows, so xt.first is indexed by x - rect.left and
    // yt.first by y - rect.top.
    AxisTaps xt, yt;
    BuildTaps(xm, high_quality, src.width, rect.left, rect.right, &xt);
    BuildTaps(ym, high_quality, src.height, rect.top, rect.bottom, &yt);
    const int64_t width = int64_t(rect.right) - rect.left;
    std::vector<Pixel> row(static_cast<size_t>(width));
    for (int64_t y = rect.top; y < rect.bottom; ++y) {
        const size_t yk = size_t(y - rect.top);
        for (int64_t x = 0; x < width; ++x) {
            double wa = 0.0, wr = 0.0, wg = 0.0, wb = 0.0;
            for (size_t j = yt.first[yk]; j < yt.first[yk + 1]; ++j) {
                const Tap& ty = yt.taps[j];
                const auto* srow = reinterpret_cast<const Pixel*>(
                    reinterpret_cast<const uint8_t*>(src.data) + ty.index * int64_t(src.rowbytes));
                for (size_t i = xt.first[size_t(x)]; i < xt.first[size_t(x) + 1]; ++i) {
                    const Tap& tx = xt.taps[i];
                    const Pixel& p = srow[tx.index];
                    // Each source colour counts by its tap weights times its own alpha, so
                    // transparent pixels add nothing to the colour.
                    const double a = ty.weight * tx.weight * AlphaWeight(p.alpha, kFull);
                    if (!(a > 0.0)) continue;
                    wa += a;
                    wr += a * double(p.red);
                    wg += a * double(p.green);
                    wb += a * double(p.blue);
                }
            }
            Pixel out{};
            if (wa > 0.0) {
                // Alpha is the covered, alpha-weighted area; colours divide by that same sum,
                // giving straight colour rather than premultiplied.
                out.alpha = Store<Pixel, T>(std::min(wa, 1.0) * kFull);
                out.red = Store<Pixel, T>(wr / wa);
                out.green = Store<Pixel, T>(wg / wa);
                out.blue = Store<Pixel, T>(wb / wa);
            }
            row[size_t(x)] = out;
        }
        auto* drow = reinterpret_cast<Pixel*>(reinterpret_cast<uint8_t*>(dst.data) + y * int64_t(dst.rowbytes));
        // The finished row covers columns rect.left .. rect.right - 1 of destination row y.
        op.row(row.data(), drow + rect.left, width, op);
    }
}

}  // namespace

PF_Err ReadAxisMaps(const PF_FloatMatrix& matrix, bool src_to_dst, AxisMap* x, AxisMap* y)
{
    const auto& m = matrix.mat;
    for (const auto& r : m)
        for (double v : r)
            if (!std::isfinite(v)) return PF_Err_BAD_CALLBACK_PARAM;
    // With row vectors, x' = x m[0][0] + y m[1][0] + m[2][0] and w = x m[0][2] + y m[1][2] +
    // m[2][2]; cross terms or a perspective column cannot be split into two axis maps.
    if (m[0][2] != 0.0 || m[1][2] != 0.0 || m[1][0] != 0.0 || m[0][1] != 0.0)
        return PF_Err_INVALID_CALLBACK;
    if (m[2][2] == 0.0) return PF_Err_BAD_CALLBACK_PARAM;
    // Dividing by m[2][2] normalises w. Example: m[0][0] = 2, m[2][0] = 10, m[2][2] = 1 give x
    // scale 2, offset 10.
    AxisMap ax{m[0][0] / m[2][2], m[2][0] / m[2][2]};
    AxisMap ay{m[1][1] / m[2][2], m[2][1] / m[2][2]};
    // Inverting that example gives scale 0.5, offset -5.
    if (!src_to_dst) {
        // The matrix maps destination to source: invert each axis.
        for (AxisMap* a : {&ax, &ay}) *a = AxisMap{1.0 / a->scale, -a->offset / a->scale};
    }
    // Checked again after division and inversion, since 1 / scale can overflow for a tiny scale
    // and a zero diagonal gives scale 0.
    for (const AxisMap* a : {&ax, &ay})
        if (!std::isfinite(a->scale) || !std::isfinite(a->offset) || a->scale == 0.0)
            return PF_Err_BAD_CALLBACK_PARAM;
    *x = ax;
    *y = ay;
    return PF_Err_NONE;
}

void ResampleWorld(Depth depth, bool high_quality, const PF_EffectWorld& src, const AxisMap& x,
                   const AxisMap& y, const PF_Rect& rect, PF_EffectWorld& dst, const CompositeOp& op)
{
    // Empty or inverted rects do nothing, which also keeps the sizes in ResampleAt from going
    // negative.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    switch (depth) {
    case Depth::k8: return ResampleAt<PF_Pixel8>(high_quality, src, x, y, rect, dst, op);
    case Depth::k16: return ResampleAt<PF_Pixel16>(high_quality, src, x, y, rect, dst, op);
    case Depth::k32: return ResampleAt<PF_PixelFloat>(high_quality, src, x, y, rect, dst, op);
    }
}

}  // namespace hostemu::detail
