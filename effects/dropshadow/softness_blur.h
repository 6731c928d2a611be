// The shadow's softness: the source's opaque box, grown by the softness, is
// taken as premultiplied double samples (or its alpha alone, for a flat
// colour), filtered by a vertical and a horizontal box of radius softness / 3
// three times over (close to a Gaussian), and written into a new world that
// replaces the shadow source. The passes stream through the box a band of
// rows at a time (blur_stream.h), so the samples never exist all at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/pixels/iterate_job.h"
#include "framework/pixels/worlds.h"

namespace Ombrix::DropShadow {

// {alpha, red x alpha, green x alpha, blue x alpha} in the world's own units.
struct BlurSample {
    double a, r, g, b;
};

// The box filter of radius d (> 0) along n samples: the sum over the window
// (j - d - 1, j + d] of the line, each sample covering (k - 1, k] and
// samples beyond the ends counting 0, divided by 2d + 1. Running (prefix)
// sums make each value O(1) whatever d. prefix holds n samples of scratch;
// the line is read through its stride and written back in place.
void BoxFilterLine(BlurSample* line, std::ptrdiff_t stride, int64_t n, double d,
                   BlurSample* prefix);

struct SoftnessBlurResult {
    SharedWorld world;          // the blurred source
    int32_t x_offset = 0;       // its origin in the source's coordinates
    int32_t y_offset = 0;
};

// Which channels the blurred world gets. With alpha alone (for a shadow whose
// colour is flat, which reads nothing else) the colour channels stay 0 and
// the blur moves a quarter of the data; the alphas are the same either way.
enum class BlurChannels { kAll, kAlpha };

// The stage: box is the source's opaque box (not empty), s the scaled
// softness (> 0.001). thread_count as IterateJob::Run (-1 in a render).
PF_Err SoftnessBlur(PF_InData* in_data, PF_OutData* out_data, AEGP_SuiteHandler* suites,
                    uint32_t depth, PF_EffectWorld* source, const PixelRect& box, double s,
                    SoftnessBlurResult& result, int32_t thread_count = -1,
                    BlurChannels channels = BlurChannels::kAll);

}  // namespace Ombrix::DropShadow
