// The per-position arithmetic of the two- and three-colour sources, shared
// by the loops that colour a run of positions and the ones that fill pixel
// rows: written on plain floats with branch-free selects so that the loops
// calling it stay straight-line vector code, and with the same
// single-precision steps in the same order as the per-position rule.
#pragma once

#include <bit>
#include <cstdint>

#include "gradient_run_colors.h"

namespace Ombrix::GradientOverlay::RampMath {

struct Channels {
    explicit Channels(const ArgbColor& c) : v{c.alpha, c.red, c.green, c.blue} {}
    float v[4];
};

// The curve of SmoothnessCurve on plain floats, keeping its
// double-precision step.
inline float Curve(float s, float one_minus_s, float u)
{
    const float squared = u * u;
    const float linear = u * one_minus_s;
    return static_cast<float>(double(s) * (3.0 - 2.0 * double(u)) * double(squared) +
                              double(linear));
}

// when ? a : b by bit masks. Both values are worked out before the choice,
// so the compiler has no conditional arithmetic (which it will not
// speculate while floating-point operations may trap).
inline float Select(bool when, float a, float b)
{
    const uint32_t mask = 0u - uint32_t(when);
    return std::bit_cast<float>((std::bit_cast<uint32_t>(a) & mask) |
                                (std::bit_cast<uint32_t>(b) & ~mask));
}

// The two-colour ramp unpacked into plain numbers once per run.
struct Two {
    explicit Two(const TwoColorRamp& r)
        : first(r.first), last(r.last), s(r.curve.s), one_minus_s(r.curve.one_minus_s) {}
    Channels first, last;
    float s, one_minus_s;

    // The four channels (alpha, red, green, blue) at t.
    void At(float t, float out[4]) const
    {
        const float w = Curve(s, one_minus_s, t);
        const float v = 1.0f - w;
        const bool before = t <= 0.0f;
        const bool after = t >= 1.0f;
        for (int c = 0; c < 4; ++c) {
            float m = v * first.v[c] + w * last.v[c];
            m = Select(after, last.v[c], m);
            m = Select(before, first.v[c], m);
            out[c] = m;
        }
    }
};

// Between first and middle below 0.5, middle and last from 0.5.
struct Three {
    explicit Three(const ThreeColorRamp& r)
        : first(r.first), middle(r.middle), last(r.last), s(r.curve.s),
          one_minus_s(r.curve.one_minus_s) {}
    Channels first, middle, last;
    float s, one_minus_s;

    void At(float t, float out[4]) const
    {
        // Below 0.5 the first half, else the second (a NaN included).
        const bool low = t < 0.5f;
        const float u = Select(low, 2.0f * t, 2.0f * (t - 0.5f));
        const float w = Curve(s, one_minus_s, u);
        const float v = 1.0f - w;
        const bool before = t <= 0.0f;
        const bool after = t >= 1.0f;
        for (int c = 0; c < 4; ++c) {
            const float a = Select(low, first.v[c], middle.v[c]);
            const float b = Select(low, middle.v[c], last.v[c]);
            float m = v * a + w * b;
            m = Select(after, last.v[c], m);
            m = Select(before, first.v[c], m);
            out[c] = m;
        }
    }
};

// ScaleChannel's steps up to the truncation: c x scale + 0.5, held to
// 0..scale (NaN gives 0).
inline float Scaled(float channel, float scale)
{
    const float product = channel * scale;
    float v = product + 0.5f;
    v = Select(0.0f < v, v, 0.0f);
    return Select(v < scale, v, scale);
}

// Within 0..32768 truncating to 32 bits gives the 8- or 16-bit channel.
inline uint32_t Level(float channel, float scale)
{
    return uint32_t(int32_t(Scaled(channel, scale)));
}

// The pixel of four channels packed into one word, channels in memory
// order on a little-endian machine (alpha in the lowest bits).
inline uint32_t Pack8(const float m[4])
{
    return Level(m[0], 255.0f) | Level(m[1], 255.0f) << 8 | Level(m[2], 255.0f) << 16 |
           Level(m[3], 255.0f) << 24;
}

inline uint64_t Pack16(const float m[4])
{
    return uint64_t(Level(m[0], 32768.0f)) | uint64_t(Level(m[1], 32768.0f)) << 16 |
           uint64_t(Level(m[2], 32768.0f)) << 32 | uint64_t(Level(m[3], 32768.0f)) << 48;
}

}  // namespace Ombrix::GradientOverlay::RampMath
