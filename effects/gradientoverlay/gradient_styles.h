// The four gradient styles: each maps a pixel of the gradient world to its
// position t in [0, 1] along the gradient. The arithmetic keeps single
// precision where the drawn picture depends on it, so that every depth and
// every stripe layout give the same t for the same pixel.
#pragma once

#include <cmath>
#include <cstdint>
#include <variant>

namespace Ombrix::GradientOverlay {

// 0 below 0, 1 above 1; a value that is not a number gives 0.
inline float ClampUnit(float v)
{
    if (!(v > 0.0f)) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

using AbsFn = double (*)(double);

// Distance along the direction from the start point.
struct LinearStyle {
    float x0, y0, ux, uy, length;
    float operator()(int32_t x, int32_t y) const
    {
        const float p = float(x) - x0;
        const float q = float(y) - y0;
        return ClampUnit((p * ux + q * uy) / length);
    }
};

// Distance from the start point.
struct RadialStyle {
    float x0, y0, length;
    float operator()(int32_t x, int32_t y) const
    {
        const float p = float(x) - x0;
        const float q = float(y) - y0;
        const float distance = float(std::sqrt(double(p * p + q * q)));
        return ClampUnit(distance / length);
    }
};

// Distance along the direction, mirrored at the start point.
struct ReflectedStyle {
    float x0, y0, ux, uy, length;
    AbsFn fabs;
    float operator()(int32_t x, int32_t y) const
    {
        const float p = float(x) - x0;
        const float q = float(y) - y0;
        const float along = float(fabs(double(p * ux + q * uy)));
        return ClampUnit(along / length);
    }
};

// Sum of the distances along and across the direction: diamonds around the
// start point.
struct DiamondStyle {
    float x0, y0, ux, uy, vx, vy, length;
    AbsFn fabs;
    float operator()(int32_t x, int32_t y) const
    {
        const float p = float(x) - x0;
        const float q = float(y) - y0;
        const float along = p * ux + q * uy;
        const float across = p * vx + q * vy;
        const float sum = float(fabs(double(along)) + double(across < 0.0f ? -across : across));
        return ClampUnit(sum / length);
    }
};

// One of the four, chosen once per render; the fill visits it once per
// stripe so that the per-pixel call is direct.
using GradientStyleFunction = std::variant<LinearStyle, RadialStyle, ReflectedStyle, DiamondStyle>;

// The style function from the gradient's start and end points (pixels of
// the gradient world) and its GradientStyle; any style other than 1..3 is
// Diamond. fabs is the host's absolute-value callback (std::fabs when the
// host gives none).
GradientStyleFunction MakeStyleFunction(float x0, float y0, float x1, float y1, int32_t style,
                                        AbsFn fabs);

}  // namespace Ombrix::GradientOverlay
