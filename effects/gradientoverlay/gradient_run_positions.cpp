#include "gradient_run_positions.h"

// The hot loops, compiled once per instruction-set form (framework/pixels/isa_forms.h).
#if defined(OMBRIX_FORM)
namespace Ombrix::GradientOverlay::OMBRIX_FORM {

namespace {

template <class Style>
inline void Positions(const Style& style_in, int32_t x0, int32_t y, float* __restrict t,
                      std::size_t count)
{
    const Style style = style_in;   // a local copy: the stores cannot change it
    for (std::size_t i = 0; i < count; ++i) t[i] = style(x0 + int32_t(i), y);
}

}  // namespace

OMBRIX_INLINE_CALLS
void PositionsOfRun(const LinearStyle& style, int32_t x0, int32_t y, float* t, std::size_t count)
{
    Positions(style, x0, y, t, count);
}

OMBRIX_INLINE_CALLS
void PositionsOfRun(const RadialStyle& style, int32_t x0, int32_t y, float* t, std::size_t count)
{
    Positions(style, x0, y, t, count);
}

// These two call the host's absolute value per pixel, so they stay scalar.
void PositionsOfRun(const ReflectedStyle& style, int32_t x0, int32_t y, float* t,
                    std::size_t count)
{
    Positions(style, x0, y, t, count);
}

void PositionsOfRun(const DiamondStyle& style, int32_t x0, int32_t y, float* t, std::size_t count)
{
    Positions(style, x0, y, t, count);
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

void PositionsOfRun(const LinearStyle& style, int32_t x0, int32_t y, float* t, std::size_t count)
{
    return OMBRIX_CHOSEN_FORM(PositionsOfRun, style, x0, y, t, count);
}

void PositionsOfRun(const RadialStyle& style, int32_t x0, int32_t y, float* t, std::size_t count)
{
    return OMBRIX_CHOSEN_FORM(PositionsOfRun, style, x0, y, t, count);
}

void PositionsOfRun(const ReflectedStyle& style, int32_t x0, int32_t y, float* t,
                    std::size_t count)
{
    return OMBRIX_CHOSEN_FORM(PositionsOfRun, style, x0, y, t, count);
}

void PositionsOfRun(const DiamondStyle& style, int32_t x0, int32_t y, float* t, std::size_t count)
{
    return OMBRIX_CHOSEN_FORM(PositionsOfRun, style, x0, y, t, count);
}

}  // namespace Ombrix::GradientOverlay
#endif
