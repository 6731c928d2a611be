// Subpixel sampling of a host world through the host's sampling suites, with
// a wrap mode for positions outside the world.
#pragma once

#include <cstdint>

#include "framework/pixels/pixel.h"
#include "host_sdk.h"

namespace Ombrix {

// What a position outside the world samples (popup "None|Edge|Repeat|Mirror"
// item minus one). Any other value makes every sample a no-op.
enum WrapMode : uint32_t { kWrapNone = 0, kWrapEdge = 1, kWrapRepeat = 2, kWrapMirror = 3 };

// Row-major; (x, y) maps by the row vector (x, y, 1) times the matrix:
// u = x m[0][0] + y m[1][0] + m[2][0], v = x m[0][1] + y m[1][1] + m[2][1].
struct Matrix3x3 {
    double m[3][3];
};
void MakeIdentity3x3(Matrix3x3& matrix);

class LayerSampler {
public:
    using Sample8Fn = PF_Err (*)(PF_ProgPtr, PF_Fixed, PF_Fixed, const PF_SampPB*, PF_Pixel8*);
    using Sample16Fn = PF_Err (*)(PF_ProgPtr, PF_Fixed, PF_Fixed, const PF_SampPB*, PF_Pixel16*);
    using SampleFloatFn = PF_Err (*)(PF_ProgPtr, PF_Fixed, PF_Fixed, const PF_SampPB*,
                                     PF_PixelFloat*);

    LayerSampler() = default;
    // Takes the suites' subpixel operations (acquired through the cache).
    LayerSampler(PF_InData* in_data, AEGP_SuiteHandler* suites, const PF_EffectWorld* world,
                 uint32_t wrap_mode);
    // As the constructor, leaving the sample operations for the owner to set.
    void Init(PF_InData* in_data, AEGP_SuiteHandler* suites, const PF_EffectWorld* world,
              uint32_t wrap_mode);
    void SetWorld(const PF_EffectWorld* world);

    PF_Err Sample8(double x, double y, PF_Pixel8* out) const;
    PF_Err Sample16(double x, double y, PF_Pixel16* out) const;
    PF_Err SampleFloat(double x, double y, PF_PixelFloat* out) const;

    // The member of the traits' depth.
    template <class Traits>
    PF_Err Sample(double x, double y, typename Traits::Pixel* out) const;

    PF_InData* in_data = nullptr;
    AEGP_SuiteHandler* suites = nullptr;
    bool has_world = false;
    PF_SampPB params{};
    uint32_t wrap_mode = kWrapNone;
    double w = 0, w2 = 0, w1 = 0, h = 0, h2 = 0, h1 = 0;   // W, 2W, W-1, H, 2H, H-1
    Sample8Fn sample8 = nullptr;
    Sample16Fn sample16 = nullptr;
    SampleFloatFn sample_float = nullptr;
};

template <>
inline PF_Err LayerSampler::Sample<Depth8>(double x, double y, PF_Pixel8* out) const
{
    return Sample8(x, y, out);
}
template <>
inline PF_Err LayerSampler::Sample<Depth16>(double x, double y, PF_Pixel16* out) const
{
    return Sample16(x, y, out);
}
template <>
inline PF_Err LayerSampler::Sample<DepthFloat>(double x, double y, PF_PixelFloat* out) const
{
    return SampleFloat(x, y, out);
}

}  // namespace Ombrix
