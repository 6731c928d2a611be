// A texture layer placed over the effect's colour: sampled through a
// transform from output pixels, weighted by an opacity and blended onto the
// drawn pixel by a blend mode (or, with mode None, replacing its colour).
#pragma once

#include <cstdint>

#include "framework/pixels/layer_row_sampler.h"
#include "framework/pixels/layer_sampler.h"
#include "pixelops/blend.h"
#include "pixelops/texture_items.h"

namespace Ombrix {

// Item of "None|Edge|Repeat|Mirror"; anything else is None.
uint32_t WrapModeFromPopup(TextureWrapItem item);

class TextureSampler {
public:
    // Builds the layer sampler on the texture world (acquiring the host's
    // sampling suites) and the blend of every depth.
    TextureSampler(PF_InData* in_data, AEGP_SuiteHandler* suites, const PF_EffectWorld* texture,
                   const Matrix3x3& transform, float opacity, int32_t blend_mode, uint32_t wrap_mode);
    // Takes a layer sampler that is ready to sample (its owner has set its
    // sample operations).
    TextureSampler(const LayerSampler& sampler, const Matrix3x3& transform, float opacity,
                   int32_t blend_mode);

    // The texture step on pixel at output position (x, y), for the depth of
    // Traits. Returns the host's sampling error; the pixel is completed even
    // then. A position the transform makes non-finite leaves the pixel as it
    // was.
    template <class Traits>
    PF_Err Apply(int32_t x, int32_t y, typename Traits::Pixel& pixel) const;

    PF_InData* in_data = nullptr;
    AEGP_SuiteHandler* suites = nullptr;
    LayerSampler sampler;
    Matrix3x3 transform{};
    float opacity = 1.0f;
    bool none = false;
    Blend8Fn blend8 = nullptr;
    Blend16Fn blend16 = nullptr;
    BlendFloatFn blend_float = nullptr;

    // The texel, weighted by the opacity, onto the pixel: the step after
    // the sample.
    template <class Traits>
    void Put(typename Traits::Pixel texel, typename Traits::Pixel& pixel) const;

private:
    void SetBlend(int32_t blend_mode);
};

// The texture step for the pixels of one stripe, taken along rows: the same
// pixels and host calls as TextureSampler::Apply, with the row's part of
// the placement computed once per row and the samples taken through a
// LayerRowSampler. One lives for one stripe on one thread; the texture must
// outlive it unchanged.
template <class Traits>
class TextureRows {
public:
    explicit TextureRows(const TextureSampler& texture);
    // As texture.Apply<Traits>(x, y, pixel).
    PF_Err Apply(int32_t x, int32_t y, typename Traits::Pixel& pixel);

private:
    const TextureSampler& texture_;
    LayerRowSampler<Traits> samples_;
    bool has_row_ = false;
    int32_t row_ = 0;
    double u_row_ = 0.0, v_row_ = 0.0;   // the row's products y m[1][0] and y m[1][1]
};

}  // namespace Ombrix
