// The pixel job of Mode Normal: draws the stroke behind the pixels already in
// the output, over the stroke rectangle of the render's StrokeSettings.
#pragma once

#include "framework/pixels/iterate_job.h"
#include "stroke_settings.h"

namespace Ombrix {

class StrokeJob : public DepthStripeJob<StrokeJob, StrokeSettings> {
public:
    // Row stripes over the output's part of the settings' rectangle. The
    // input is the world the stroke is computed from (on the grid of the
    // settings' window), the output the world drawn into.
    StrokeJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
              PF_EffectWorld* input, PF_EffectWorld* output, const StrokeSettings* settings);

    const StrokeSettings& Settings() const { return *settings; }

    // Bands of rows dealt out in turn: the stroke gathers along the layer's
    // edges, which can crowd into a few contiguous stripes.
    PF_Err RunStripe(int32_t i, int32_t n, bool polls) override
    {
        return RunStripeBands(*this, i, n, kBandRows, polls);
    }
    static constexpr int32_t kBandRows = 8;

    // The body of one depth for one stripe: 0, or the first texture error,
    // returned at the end of the row in which it arose.
    template <class Traits>
    PF_Err Body(const PixelRect& stripe, bool polls);
};

}  // namespace Ombrix
