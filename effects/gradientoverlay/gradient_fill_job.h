// The pixel job that draws the gradient into its own world: for every pixel
// of its rectangle the style gives the position t, the source the colour.
#pragma once

#include "framework/pixels/iterate_job.h"
#include "gradient_level_table.h"
#include "gradient_source.h"
#include "gradient_styles.h"

namespace Ombrix::GradientOverlay {

class GradientFillJob : public DepthStripeJob<GradientFillJob, GradientSource> {
public:
    // Row stripes over the rectangle set with SetRect (else the whole
    // output world). The style function is made here from the source's
    // points and style.
    GradientFillJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                    PF_EffectWorld* input, PF_EffectWorld* output, const GradientSource* source);

    const GradientSource& Source() const { return *settings; }

    template <class Traits>
    PF_Err Body(const PixelRect& stripe, bool polls);

    GradientStyleFunction style;
    // The 8-bit pixels of a two- or three-colour source by position, built
    // here for outputs large enough to repay it; empty otherwise.
    LevelTable8 levels;
};

}  // namespace Ombrix::GradientOverlay
