// The pattern as a world at the render's depth: from "Pattern Layer" or from
// a pattern preset file, reduced when drawn smaller than its size, and
// recoloured by "Color Correction".
#pragma once

#include <cstdint>

#include "framework/pixels/iterate_job.h"
#include "framework/pixels/worlds.h"
#include "framework/render/render_context.h"
#include "pattern_params.h"
#include "patternoverlay/pat_file.h"
#include "pixelops/hls.h"

namespace Ombrix::PatternOverlay {

using PatCache = PresetFileCache<PatFile>;

// Writes a Pat's pixels into a world of its size; settings is the Pat.
class PatternUploadKernel : public DepthStripeJob<PatternUploadKernel, Pat> {
public:
    PatternUploadKernel(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                        PF_EffectWorld* output, const Pat* pat)
        : DepthStripeJob(in_data, suites, depth, nullptr, output, pat) {}

    template <class Traits>
    PF_Err Body(const PixelRect& stripe, bool polls);
};

struct ColorCorrectionSettings {
    ColorCorrectionMode mode;   // Fill, Tint or HLS
    ArgbColor color;            // {1, red, green, blue}
    HlsColor adjustment;        // {1, hue offset (degrees), lightness factor, saturation factor}
};

// Copies the pattern world into a world of its size, recolouring every
// pixel that is not fully transparent.
class ColorCorrectionKernel
    : public DepthStripeJob<ColorCorrectionKernel, ColorCorrectionSettings> {
public:
    ColorCorrectionKernel(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                          PF_EffectWorld* input, PF_EffectWorld* output,
                          const ColorCorrectionSettings* settings)
        : DepthStripeJob(in_data, suites, depth, input, output, settings) {}

    template <class Traits>
    PF_Err Body(const PixelRect& stripe, bool polls);
};

// out: empty (no pattern) or the pattern world; sx, sy: the scale still to
// be applied when drawing it (left as they are when there is no pattern).
PF_Err AcquirePatternSource(EffectRenderContext& context, const PatternOverlayValues& values,
                            const PatternOverlayUnits& units, SharedWorld& out, double& sx,
                            double& sy);

}  // namespace Ombrix::PatternOverlay
