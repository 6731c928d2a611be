#include "framework/pixels/layer_sampler.h"

#include <cmath>
#include <limits>

namespace Ombrix {

namespace {

// Round half away from zero to 16.16 fixed point, saturated to 32 bits.
PF_Fixed ToFixed(double p)
{
    const double scaled = p >= 0.0 ? p * 65536.0 + 0.5 : p * 65536.0 - 0.5;
    constexpr double kMax = double(std::numeric_limits<int32_t>::max());
    constexpr double kMin = double(std::numeric_limits<int32_t>::min());
    if (scaled >= kMax) return std::numeric_limits<int32_t>::max();
    if (scaled <= kMin) return std::numeric_limits<int32_t>::min();
    return PF_Fixed(scaled);   // truncates toward zero
}

template <class Pixel>
void Transparent(Pixel* out)
{
    out->alpha = 0;
    out->red = 0;
    out->green = 0;
    out->blue = 0;
}

// x - trunc(x / period) x period, the quotient truncated as a whole number
// (the same as a 32-bit truncation wherever that fits).
inline double Remainder(double x, double period) { return x - std::trunc(x / period) * period; }

template <class Traits>
ArgbColor ToColor(const typename Traits::Pixel& p)
{
    return ArgbColor{Traits::ToUnit(p.alpha), Traits::ToUnit(p.red), Traits::ToUnit(p.green),
                     Traits::ToUnit(p.blue)};
}

// The host operation of each depth.
template <class Traits>
struct HostSample;
template <>
struct HostSample<Depth8> {
    static auto Get(const LayerSampler& s) { return s.sample8; }
};
template <>
struct HostSample<Depth16> {
    static auto Get(const LayerSampler& s) { return s.sample16; }
};
template <>
struct HostSample<DepthFloat> {
    static auto Get(const LayerSampler& s) { return s.sample_float; }
};

template <class Traits>
PF_Err SampleAt(const LayerSampler& s, double x, double y, typename Traits::Pixel* out)
{
    return HostSample<Traits>::Get(s)(s.in_data->effect_ref, ToFixed(x), ToFixed(y), &s.params,
                                      out);
}

template <class Traits>
PF_Err SampleWrapped(const LayerSampler& s, double x, double y, typename Traits::Pixel* out)
{
    using Pixel = typename Traits::Pixel;
    // Nothing to sample: a transparent pixel, the host is not asked.
    if (!s.has_world || s.params.src == nullptr || s.params.src->data == nullptr || s.w <= 0.0 ||
        s.h <= 0.0 || std::isnan(x) || std::isnan(y)) {
        Transparent(out);
        return PF_Err_NONE;
    }

    switch (s.wrap_mode) {
    case kWrapNone:
        return SampleAt<Traits>(s, x, y, out);
    case kWrapEdge: {
        const double xe = x < 0.0 ? 0.0 : std::min(x, s.w1);
        const double ye = y < 0.0 ? 0.0 : std::min(y, s.h1);
        return SampleAt<Traits>(s, xe, ye, out);
    }
    case kWrapMirror: {
        auto mirror = [](double v, double size, double size2, double last) {
            double m = Remainder(v, size2);
            if (std::isnan(m)) return m;   // an infinite position: no place in the world
            if (m < 0.0) m += size2;
            if (m > size) m = size2 - m;
            if (m < 0.0) m += size;
            return std::max(0.0, std::min(m, last));
        };
        const double xm = mirror(x, s.w, s.w2, s.w1);
        const double ym = mirror(y, s.h, s.h2, s.h1);
        if (std::isnan(xm) || std::isnan(ym)) break;
        return SampleAt<Traits>(s, xm, ym, out);
    }
    case kWrapRepeat: {
        double xm = Remainder(x, s.w);
        if (xm < 0.0) xm += s.w;
        double ym = Remainder(y, s.h);
        if (ym < 0.0) ym += s.h;
        if (std::isnan(xm) || std::isnan(ym)) break;
        const bool inside_x = xm <= s.w1, inside_y = ym <= s.h1;
        if (inside_x && inside_y) return SampleAt<Traits>(s, xm, ym, out);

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
        PF_Err err = SampleAt<Traits>(s, ax, ay, &scratch);
        const ArgbColor a = ToColor<Traits>(scratch);
        if (err == PF_Err_NONE) err = SampleAt<Traits>(s, bx, by, &scratch);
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

}  // namespace

void MakeIdentity3x3(Matrix3x3& matrix)
{
    for (auto& row : matrix.m)
        for (double& v : row) v = 0.0;
    matrix.m[0][0] = matrix.m[1][1] = matrix.m[2][2] = 1.0;
}

LayerSampler::LayerSampler(PF_InData* in_data, AEGP_SuiteHandler* suites,
                           const PF_EffectWorld* world, uint32_t wrap_mode)
{
    Init(in_data, suites, world, wrap_mode);
    sample8 = suites->Sampling8Suite1()->subpixel_sample;
    sample16 = suites->Sampling16Suite1()->subpixel_sample16;
    sample_float = suites->SamplingFloatSuite1()->subpixel_sample_float;
}

void LayerSampler::Init(PF_InData* new_in_data, AEGP_SuiteHandler* new_suites,
                        const PF_EffectWorld* world, uint32_t new_wrap_mode)
{
    in_data = new_in_data;
    suites = new_suites;
    wrap_mode = new_wrap_mode;
    SetWorld(world);
}

void LayerSampler::SetWorld(const PF_EffectWorld* world)
{
    if (world == nullptr) {
        has_world = false;
        params.src = nullptr;
        return;
    }
    has_world = true;
    // The host only reads the source through the record.
    params.src = const_cast<PF_EffectWorld*>(world);
    w = double(world->width);
    h = double(world->height);
    w2 = 2.0 * w;
    w1 = w - 1.0;
    h2 = 2.0 * h;
    h1 = h - 1.0;
}

PF_Err LayerSampler::Sample8(double x, double y, PF_Pixel8* out) const
{
    return SampleWrapped<Depth8>(*this, x, y, out);
}

PF_Err LayerSampler::Sample16(double x, double y, PF_Pixel16* out) const
{
    return SampleWrapped<Depth16>(*this, x, y, out);
}

PF_Err LayerSampler::SampleFloat(double x, double y, PF_PixelFloat* out) const
{
    return SampleWrapped<DepthFloat>(*this, x, y, out);
}

}  // namespace Ombrix
