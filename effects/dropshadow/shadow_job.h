// The drop shadow's pixel jobs. ShadowJob (Mode Normal) draws the shadow
// behind the layer; TranslucentShadowJob (Mode Translucent) weakens it where
// the layer itself is opaque against a criterion and merges it with the
// output by alpha addition, so that it also shows through the layer's
// translucent parts.
#pragma once

#include "framework/pixels/iterate_job.h"
#include "framework/pixels/layer_sampler.h"
#include "pixelops/translucent.h"
#include "shadow_settings.h"

namespace Ombrix::DropShadow {

// Output position of the shadow source's pixel (0, 0) once the shadow is
// moved: the source origin plus the distance along the direction (0 points
// up, 90 degrees right), with the host's sine and cosine; the horizontal
// distance moves it across and the vertical one down.
void ShadowOffset(PF_InData* in_data, const ShadowSettings& settings, double* offset_x,
                  double* offset_y);

class ShadowJob : public DepthStripeJob<ShadowJob, ShadowSettings> {
public:
    // Row stripes over the output's part of the settings' target.
    ShadowJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
              PF_EffectWorld* input, PF_EffectWorld* output, const ShadowSettings* settings);

    const ShadowSettings& Settings() const { return *settings; }

    // One stripe of the target rectangle: 0, or the first sampling error,
    // returned at the end of the row in which it arose.
    template <class Traits>
    PF_Err Body(const PixelRect& stripe, bool polls);

    LayerSampler sampler;   // the shadow source; outside it reads transparent
    double offset_x = 0.0;
    double offset_y = 0.0;
};

class TranslucentShadowJob
    : public TranslucentJob<TranslucentShadowJob, TranslucentShadowSettings> {
public:
    TranslucentShadowJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                         PF_EffectWorld* input, PF_EffectWorld* output,
                         const TranslucentShadowSettings* settings);

    const TranslucentShadowSettings& Settings() const { return *settings; }

    template <class Traits> PF_Err DrawNeighbor(const PixelRect& stripe) const;
    template <class Traits> PF_Err DrawParts(const PixelRect& stripe) const;
    template <class Traits> PF_Err DrawConstant(const PixelRect& stripe) const;

    LayerSampler sampler;
    double offset_x = 0.0;
    double offset_y = 0.0;
};

}  // namespace Ombrix::DropShadow
