#include "gradient_run_colors.h"

#include "gradient_ramp_math.h"

// The hot loops, compiled once per instruction-set form (framework/pixels/isa_forms.h).
#if defined(OMBRIX_FORM)
namespace Ombrix::GradientOverlay::OMBRIX_FORM {

namespace {

template <class Math>
inline void Colours(const Math& math, const float* __restrict t, float* __restrict out,
                    std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) math.At(t[i], out + 4 * i);
}

}  // namespace

OMBRIX_INLINE_CALLS
void ColorsOfRun(const TwoColorRamp& ramp, const float* t, ArgbColor* out, std::size_t count)
{
    Colours(RampMath::Two(ramp), t, reinterpret_cast<float*>(out), count);
}

OMBRIX_INLINE_CALLS
void ColorsOfRun(const ThreeColorRamp& ramp, const float* t, ArgbColor* out, std::size_t count)
{
    Colours(RampMath::Three(ramp), t, reinterpret_cast<float*>(out), count);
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

void ColorsOfRun(const TwoColorRamp& ramp, const float* t, ArgbColor* out, std::size_t count)
{
    return OMBRIX_CHOSEN_FORM(ColorsOfRun, ramp, t, out, count);
}

void ColorsOfRun(const ThreeColorRamp& ramp, const float* t, ArgbColor* out, std::size_t count)
{
    return OMBRIX_CHOSEN_FORM(ColorsOfRun, ramp, t, out, count);
}

}  // namespace Ombrix::GradientOverlay
#endif
