#include "gradient_channel_levels.h"

#include "gradient_ramp_math.h"

// The hot loops, compiled once per instruction-set form (framework/pixels/isa_forms.h).
#if defined(OMBRIX_FORM)
namespace Ombrix::GradientOverlay::OMBRIX_FORM {

namespace {

// Clearance from a level's edges, in 8-bit steps. With colour channels
// within 0..1 and curve weights summing to at most 1, the curve is off the
// exact one by at most about 2 units in the last place (u^2, u(1 - s), the
// final rounding), 1 - w by one more, the blend by about 11 units of a
// channel's value, and c x 255 + 0.5 then by about 3400 x 2^-24, 2.1e-4 of
// a step. Both ends must clear the edges by more than twice that; this
// margin does by a factor of four and a half.
constexpr float kMargin = 1.0f / 512.0f;

// The 8-bit level of a channel's scaled value v = c x 255 + 0.5 (before
// the clamp): 0 below 1, k on k..k+1, 255 from 255; with 256 added where
// some value within the margin of v has another level. Without branches,
// so that the loop over a run of channels is vector code.
inline int32_t LevelOf(float channel)
{
    const float product = channel * 255.0f;
    const float v = product + 0.5f;
    const bool low = v <= 1.0f - kMargin;
    const bool high = v >= 255.0f + kMargin;
    const bool middle = (v >= 1.0f + kMargin) & (v <= 255.0f - kMargin);   // NaN: none of the three
    const float inside = RampMath::Select(middle, v, 1.0f);
    const int32_t k = int32_t(inside);   // positive: truncation is the floor
    const bool clear = (inside - float(k) >= kMargin) & (float(k + 1) - inside >= kMargin);
    const int32_t level = (k & -int32_t(middle)) | (255 & -int32_t(high));   // 0 when low
    const bool safe = low | high | (middle & clear);
    return level | (256 & -int32_t(!safe));
}

}  // namespace

OMBRIX_INLINE_CALLS
void LevelsOfRun(const float* in, int32_t* out_levels, std::size_t count)
{
    const float* __restrict channels = in;
    int32_t* __restrict levels = out_levels;
    for (std::size_t i = 0; i < count; ++i) levels[i] = LevelOf(channels[i]);
}

}  // namespace Ombrix::GradientOverlay::OMBRIX_FORM
#endif

// The sections above once more for each instruction-set form, then the code
// that chooses among them (framework/pixels/isa_forms.h).
#include "framework/pixels/isa_forms.h"
#if defined(OMBRIX_FORM)
#include __FILE__
#else

namespace Ombrix::GradientOverlay {

void LevelsOfRun(const float* in, int32_t* out_levels, std::size_t count)
{
    return OMBRIX_CHOSEN_FORM(LevelsOfRun, in, out_levels, count);
}

}  // namespace Ombrix::GradientOverlay
#endif
