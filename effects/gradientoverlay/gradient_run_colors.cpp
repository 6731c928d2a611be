#include "gradient_run_colors.h"

#include "framework/vector_clones.h"
#include "gradient_ramp_math.h"

namespace Ombrix::GradientOverlay {

namespace {

template <class Math>
inline void Colours(const Math& math, const float* __restrict t, float* __restrict out,
                    std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) math.At(t[i], out + 4 * i);
}

}  // namespace

OMBRIX_VECTOR_CLONES OMBRIX_INLINE_CALLS
void ColorsOfRun(const TwoColorRamp& ramp, const float* t, ArgbColor* out, std::size_t count)
{
    Colours(RampMath::Two(ramp), t, reinterpret_cast<float*>(out), count);
}

OMBRIX_VECTOR_CLONES OMBRIX_INLINE_CALLS
void ColorsOfRun(const ThreeColorRamp& ramp, const float* t, ArgbColor* out, std::size_t count)
{
    Colours(RampMath::Three(ramp), t, reinterpret_cast<float*>(out), count);
}

}  // namespace Ombrix::GradientOverlay
