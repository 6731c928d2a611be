/*
 * Holds the state for sampling a layer through the host: the source world, its size and derived
 * bounds, the wrap mode and the host's subpixel callbacks for three depths. Each depth's Sample
 * call goes through SamplePlain, which builds fresh remainders for both periods and runs the
 * shared wrapping body with that depth's host sampler. SetWorld can replace the source after
 * construction without touching the wrap mode or callbacks.
 */
#include "framework/pixels/layer_sampler.h"

#include "framework/pixels/layer_sample_wrap.h"
#include "framework/pixels/tile_remainder.h"

namespace Ombrix {

namespace {

// The plain sample: the source checked and each remainder divided for this
// position alone.
template <class Traits>
PF_Err SamplePlain(const LayerSampler& s, double x, double y, typename Traits::Pixel* out)
{
    using Pixel = typename Traits::Pixel;
    if (!LayerSampleWrap::HasSource(s)) {
        LayerSampleWrap::Transparent(out);
        return PF_Err_NONE;
    }
    // Both remainders are made anew on every call, so nothing carries over from one position to
    // the next.
    PlainRemainder rx{LayerSampleWrap::PeriodX(s)}, ry{LayerSampleWrap::PeriodY(s)};
    return LayerSampleWrap::Sample<Traits>(s, rx, ry, x, y, out,
                                           [&s](double px, double py, Pixel* pixel) {
        return LayerSampleWrap::HostSample<Traits>::Get(s)(s.in_data->effect_ref, ToFixed(px),
                                                           ToFixed(py), &s.params, pixel);
    });
}

}  // namespace

void MakeIdentity3x3(Matrix3x3& matrix)
{
    for (auto& row : matrix.m)
        for (double& v : row) v = 0.0;
    // All nine entries are zeroed first, then the diagonal set, giving the identity.
    matrix.m[0][0] = matrix.m[1][1] = matrix.m[2][2] = 1.0;
}

LayerSampler::LayerSampler(PF_InData* in_data, AEGP_SuiteHandler* suites,
                           const PF_EffectWorld* world, uint32_t wrap_mode)
{
    // Init sets only the pointers, wrap mode and world; the three callbacks are fetched here, so a
    // later Init keeps them.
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
    // Without a world only has_world and the record's src change; w, h and the derived bounds keep
    // their earlier values.
    if (world == nullptr) {
        has_world = false;
        params.src = nullptr;
        return;
    }
    has_world = true;
    // The host only reads the source through the record.
    params.src = const_cast<PF_EffectWorld*>(world);
    // Example: a 100 x 50 world gives w = 100, w1 = 99, w2 = 200, h = 50, h1 = 49, h2 = 100; w1
    // and h1 are the last pixel positions.
    w = double(world->width);
    h = double(world->height);
    w2 = 2.0 * w;
    w1 = w - 1.0;
    h2 = 2.0 * h;
    h1 = h - 1.0;
}

PF_Err LayerSampler::Sample8(double x, double y, PF_Pixel8* out) const
{
    return SamplePlain<Depth8>(*this, x, y, out);
}

PF_Err LayerSampler::Sample16(double x, double y, PF_Pixel16* out) const
{
    return SamplePlain<Depth16>(*this, x, y, out);
}

PF_Err LayerSampler::SampleFloat(double x, double y, PF_PixelFloat* out) const
{
    return SamplePlain<DepthFloat>(*this, x, y, out);
}

}  // namespace Ombrix
