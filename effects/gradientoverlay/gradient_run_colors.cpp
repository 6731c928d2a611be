#include "gradient_run_colors.h"

#include <bit>
#include <cstdint>

#include "framework/vector_clones.h"

namespace Ombrix::GradientOverlay {

namespace {

struct Channels {
    explicit Channels(const ArgbColor& c) : v{c.alpha, c.red, c.green, c.blue} {}
    float v[4];
};

// The curve of SmoothnessCurve, written on plain floats so that the loops
// below see no aliasing and keep the double-precision step.
inline float Curve(float s, float one_minus_s, float u)
{
    const float squared = u * u;
    const float linear = u * one_minus_s;
    return static_cast<float>(double(s) * (3.0 - 2.0 * double(u)) * double(squared) +
                              double(linear));
}

// when ? a : b by bit masks. Both values are worked out before the choice,
// so the compiler has no conditional arithmetic (which it will not
// speculate while floating-point operations may trap) and the loops stay
// straight-line vector code.
inline float Select(bool when, float a, float b)
{
    const uint32_t mask = 0u - uint32_t(when);
    return std::bit_cast<float>((std::bit_cast<uint32_t>(a) & mask) |
                                (std::bit_cast<uint32_t>(b) & ~mask));
}

}  // namespace

OMBRIX_VECTOR_CLONES
void ColorsOfRun(const TwoColorRamp& ramp, const float* t_in, ArgbColor* out_colors,
                 std::size_t count)
{
    const Channels first(ramp.first), last(ramp.last);
    const float s = ramp.curve.s, one_minus_s = ramp.curve.one_minus_s;
    const float* __restrict t = t_in;
    float* __restrict out = reinterpret_cast<float*>(out_colors);
    for (std::size_t i = 0; i < count; ++i) {
        const float ti = t[i];
        const float w = Curve(s, one_minus_s, ti);
        const float v = 1.0f - w;
        const bool before = ti <= 0.0f;
        const bool after = ti >= 1.0f;
        for (int c = 0; c < 4; ++c) {
            float m = v * first.v[c] + w * last.v[c];
            m = Select(after, last.v[c], m);
            m = Select(before, first.v[c], m);
            out[4 * i + c] = m;
        }
    }
}

OMBRIX_VECTOR_CLONES
void ColorsOfRun(const ThreeColorRamp& ramp, const float* t_in, ArgbColor* out_colors,
                 std::size_t count)
{
    const Channels first(ramp.first), middle(ramp.middle), last(ramp.last);
    const float s = ramp.curve.s, one_minus_s = ramp.curve.one_minus_s;
    const float* __restrict t = t_in;
    float* __restrict out = reinterpret_cast<float*>(out_colors);
    for (std::size_t i = 0; i < count; ++i) {
        const float ti = t[i];
        // Below 0.5 the first half, else the second (a NaN included).
        const bool low = ti < 0.5f;
        const float u = Select(low, 2.0f * ti, 2.0f * (ti - 0.5f));
        const float w = Curve(s, one_minus_s, u);
        const float v = 1.0f - w;
        const bool before = ti <= 0.0f;
        const bool after = ti >= 1.0f;
        for (int c = 0; c < 4; ++c) {
            const float a = Select(low, first.v[c], middle.v[c]);
            const float b = Select(low, middle.v[c], last.v[c]);
            float m = v * a + w * b;
            m = Select(after, last.v[c], m);
            m = Select(before, first.v[c], m);
            out[4 * i + c] = m;
        }
    }
}

}  // namespace Ombrix::GradientOverlay
