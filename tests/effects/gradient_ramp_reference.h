// The per-position rule of the two- and three-colour sources written out
// plainly, and random inputs with the awkward values mixed in (NaN,
// infinities, -0, the ends and the middle, their neighbours), for the tests
// of the run and row kernels.
#pragma once

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "gradient_run_colors.h"

namespace Ombrix::GradientOverlay::Reference {

inline ArgbColor Mix(const ArgbColor& a, const ArgbColor& b, float u)
{
    const float v = 1.0f - u;
    return ArgbColor{v * a.alpha + u * b.alpha, v * a.red + u * b.red, v * a.green + u * b.green,
                     v * a.blue + u * b.blue};
}

inline ArgbColor TwoAt(const TwoColorRamp& r, float t)
{
    if (t <= 0.0f) return r.first;
    if (t >= 1.0f) return r.last;
    return Mix(r.first, r.last, r.curve(t));
}

inline ArgbColor ThreeAt(const ThreeColorRamp& r, float t)
{
    if (t <= 0.0f) return r.first;
    if (t < 0.5f) return Mix(r.first, r.middle, r.curve(2.0f * t));
    if (t >= 1.0f) return r.last;
    return Mix(r.middle, r.last, r.curve(2.0f * (t - 0.5f)));
}

inline constexpr float kInf = std::numeric_limits<float>::infinity();
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

inline float Awkward(std::mt19937& rng)
{
    static const float kValues[] = {kNaN, -kNaN, kInf, -kInf, 0.0f, -0.0f, 1.0f, 0.5f,
                                    std::nextafter(0.5f, 0.0f), std::nextafter(0.5f, 1.0f),
                                    std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f),
                                    std::nextafter(0.0f, 1.0f), std::nextafter(0.0f, -1.0f),
                                    std::numeric_limits<float>::max(), 1e-30f};
    return kValues[rng() % (sizeof(kValues) / sizeof(kValues[0]))];
}

inline float Position(std::mt19937& rng)
{
    if (rng() % 5 == 0) return Awkward(rng);
    return std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng);
}

inline ArgbColor Colour(std::mt19937& rng)
{
    auto channel = [&] {
        if (rng() % 11 == 0) return Awkward(rng);
        return std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng);
    };
    return ArgbColor{channel(), channel(), channel(), channel()};
}

inline SmoothnessCurve Curve(std::mt19937& rng)
{
    static const float kEdges[] = {0.0f, 1.0f, 0.5f, kNaN};
    const float s = rng() % 4 == 0 ? kEdges[rng() % 4]
                                   : std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    return SmoothnessCurve{s, 1.0f - s};
}

// A NaN must stay a NaN, but its sign and payload are whichever operand the
// processor passes on, which the compiler may order either way in scalar
// and vector code alike; so NaNs compare as equal to each other.
inline bool SameChannel(float a, float b)
{
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;   // tells -0 from 0
}

inline bool SameColour(const ArgbColor& a, const ArgbColor& b)
{
    return SameChannel(a.alpha, b.alpha) && SameChannel(a.red, b.red) &&
           SameChannel(a.green, b.green) && SameChannel(a.blue, b.blue);
}

}  // namespace Ombrix::GradientOverlay::Reference
