// The one body of a layer sample: the position placed in the world by the
// wrap mode, then the host's sample operation asked for it (twice across the
// Repeat seam). The sampler of single positions and the row sampler both run
// it; they differ only in how they take the wrap's remainders.
#pragma once

#include <algorithm>
#include <cmath>

#include "framework/pixels/fixed_point.h"
#include "framework/pixels/layer_sampler.h"

namespace Ombrix::LayerSampleWrap {

template <class Pixel>
void Transparent(Pixel* out)
{
    out->alpha = 0;
    out->red = 0;
    out->green = 0;
    out->blue = 0;
}

// Whether there is anything to sample; without it every sample is a
// transparent pixel and the host is not asked.
inline bool HasSource(const LayerSampler& s)
{
    return s.has_world && s.params.src != nullptr && s.params.src->data != nullptr &&
           s.w > 0.0 && s.h > 0.0;
}

// The periods the wrap mode takes remainders by: the world's size for
// Repeat, twice that for Mirror (none for the other modes).
inline double PeriodX(const LayerSampler& s) { return s.wrap_mode == kWrapMirror ? s.w2 : s.w; }
inline double PeriodY(const LayerSampler& s) { return s.wrap_mode == kWrapMirror ? s.h2 : s.h; }

// The host operation of each depth.
template <class Traits>
struct HostSample;
template <>
struct HostSample<Depth8> {
    using Fn = LayerSampler::Sample8Fn;
    static Fn Get(const LayerSampler& s) { return s.sample8; }
};
template <>
struct HostSample<Depth16> {
    using Fn = LayerSampler::Sample16Fn;
    static Fn Get(const LayerSampler& s) { return s.sample16; }
};
template <>
struct HostSample<DepthFloat> {
    using Fn = LayerSampler::SampleFloatFn;
    static Fn Get(const LayerSampler& s) { return s.sample_float; }
};

template <class Traits>
ArgbColor ToColor(const typename Traits::Pixel& p)
{
    return ArgbColor{Traits::ToUnit(p.alpha), Traits::ToUnit(p.red), Traits::ToUnit(p.green),
                     Traits::ToUnit(p.blue)};
}

// The sample at (x, y), for a sampler with a source. rx and ry take
// remainders by PeriodX and PeriodY; at(x, y, out) asks the host for the
// pixel at a placed position.
template <class Traits, class Remainder, class At>
PF_Err Sample(const LayerSampler& s, Remainder& rx, Remainder& ry, double x, double y,
              typename Traits::Pixel* out, At&& at)
{
    using Pixel = typename Traits::Pixel;
    if (std::isnan(x) || std::isnan(y)) {
        Transparent(out);
        return PF_Err_NONE;
    }

    switch (s.wrap_mode) {
    case kWrapNone:
        return at(x, y, out);
    case kWrapEdge: {
        const double xe = x < 0.0 ? 0.0 : std::min(x, s.w1);
        const double ye = y < 0.0 ? 0.0 : std::min(y, s.h1);
        return at(xe, ye, out);
    }
    case kWrapMirror: {
        auto mirror = [](Remainder& r, double v, double size, double size2, double last) {
            double m = r(v);
            if (std::isnan(m)) return m;   // an infinite position: no place in the world
            if (m < 0.0) m += size2;
            if (m > size) m = size2 - m;
            if (m < 0.0) m += size;
            return std::max(0.0, std::min(m, last));
        };
        const double xm = mirror(rx, x, s.w, s.w2, s.w1);
        const double ym = mirror(ry, y, s.h, s.h2, s.h1);
        if (std::isnan(xm) || std::isnan(ym)) break;
        return at(xm, ym, out);
    }
    case kWrapRepeat: {
        double xm = rx(x);
        if (xm < 0.0) xm += s.w;
        double ym = ry(y);
        if (ym < 0.0) ym += s.h;
        if (std::isnan(xm) || std::isnan(ym)) break;
        const bool inside_x = xm <= s.w1, inside_y = ym <= s.h1;
        if (inside_x && inside_y) return at(xm, ym, out);

        // Across the seam after the last column or row: blend the last and
        // the first along one axis (the corner along x only).
        double ax, ay, bx, by, t;
        if (inside_x) {
            ax = xm; ay = s.h1; bx = xm; by = 0.0; t = ym - s.h1;
        } else if (inside_y) {
            ax = s.w1; ay = ym; bx = 0.0; by = ym; t = xm - s.w1;
        } else {
            ax = s.w1; ay = s.h1; bx = 0.0; by = s.h1; t = xm - s.w1;
        }
        Pixel scratch{};
        PF_Err err = at(ax, ay, &scratch);
        const ArgbColor a = ToColor<Traits>(scratch);
        if (err == PF_Err_NONE) err = at(bx, by, &scratch);
        const ArgbColor b = ToColor<Traits>(scratch);
        const float tf = float(t), rest = 1.0f - tf;
        const ArgbColor blended{b.alpha * tf + a.alpha * rest, b.red * tf + a.red * rest,
                                b.green * tf + a.green * rest, b.blue * tf + a.blue * rest};
        Traits::FromColor(blended, *out);
        return err;
    }
    default:
        return PF_Err_NONE;
    }
    // A position that wraps to nothing (an infinite one).
    Transparent(out);
    return PF_Err_NONE;
}

}  // namespace Ombrix::LayerSampleWrap
