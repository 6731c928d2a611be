// OmbrixPatternOverlay's render body: the layer with the pattern drawn over
// its opaque pixels, replacing it ("Blending Mode" None) or composited onto
// it through the host's transfer modes; with an "Alt Source" layer the
// pattern goes onto that layer, combined with the effect's own layer by
// "Composite".
#pragma once

#include "framework/pixels/iterate_job.h"
#include "framework/render/render_context.h"

namespace Ombrix::PatternOverlay {

struct MaskOpacitySettings {
    const PF_EffectWorld* source;   // the work world holding the drawn pattern
    float opacity;                  // 0..1
};

// Inside the mask's (the layer's) visible pixels the output becomes the
// source pixel with its alpha scaled by the mask's alpha and the opacity;
// elsewhere the output is left as it is. Input: the mask.
class MaskOpacityKernel : public DepthStripeJob<MaskOpacityKernel, MaskOpacitySettings> {
public:
    MaskOpacityKernel(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                      PF_EffectWorld* mask, PF_EffectWorld* output,
                      const MaskOpacitySettings* settings)
        : DepthStripeJob(in_data, suites, depth, mask, output, settings) {}

    template <class Traits>
    PF_Err Body(const PixelRect& stripe, bool polls);
};

PF_Err RenderPatternOverlay(EffectRenderContext& context);

}  // namespace Ombrix::PatternOverlay
