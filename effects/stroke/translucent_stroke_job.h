// The pixel job of Mode Translucent: the Normal stroke, also drawn over the
// layer's own semi-transparent pixels, weakened there by the layer's alpha
// against a criterion (the neighbourhood maximum, the part maximum or a
// constant) and merged into the output by alpha addition.
#pragma once

#include "pixelops/translucent.h"
#include "stroke_settings.h"

namespace Ombrix {

class TranslucentStrokeJob
    : public TranslucentJob<TranslucentStrokeJob, TranslucentStrokeSettings> {
public:
    // Row stripes over the output's part of the settings' rectangle.
    TranslucentStrokeJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                         PF_EffectWorld* input, PF_EffectWorld* output,
                         const TranslucentStrokeSettings* settings);

    const TranslucentStrokeSettings& Settings() const { return *settings; }

    // The kernels of one mode, one per depth: 0, or the first texture error,
    // returned at the end of the row in which it arose.
    template <class Traits> PF_Err DrawNeighbor(const PixelRect& stripe) const;
    template <class Traits> PF_Err DrawParts(const PixelRect& stripe) const;
    template <class Traits> PF_Err DrawConstant(const PixelRect& stripe) const;
};

}  // namespace Ombrix
