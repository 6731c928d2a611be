// Colour and rectangle records shared by every effect, the conversions from
// float colours to host pixels, and the per-depth traits that let one pixel
// body serve all three depths.
#pragma once

#include <cstdint>

#include "host_sdk.h"

namespace Ombrix {

// Nominally 0..1; values outside are allowed and handled by the conversions.
struct ArgbColor {
    float alpha, red, green, blue;
};

// Pixel coordinates of a world; left/top inclusive, right/bottom exclusive.
struct PixelRect {
    int32_t left, top, right, bottom;
};

// Pixel depths as the jobs and the render context number them.
enum : uint32_t { kDepth8 = 0, kDepth16 = 1, kDepthFloat = 2 };

// Float colour to pixel. 8 and 16 bits: c x scale + 0.5 in single
// precision, clamped to 0..scale, truncated; NaN gives 0. Float: colour as
// it is, alpha held to 0..1 (NaN gives 0). Inline: kernels call them per
// pixel.
namespace detail {
template <class Channel>
inline Channel ScaleChannel(float channel, float scale)
{
    const float product = channel * scale;
    float v = product + 0.5f;
    // A NaN fails the first compare and becomes 0.
    v = 0.0f < v ? v : 0.0f;
    v = v < scale ? v : scale;
    return Channel(v);
}
}  // namespace detail

inline PF_Pixel8& ToPixel8(const ArgbColor& c, PF_Pixel8& out)
{
    out.alpha = detail::ScaleChannel<uint8_t>(c.alpha, 255.0f);
    out.red = detail::ScaleChannel<uint8_t>(c.red, 255.0f);
    out.green = detail::ScaleChannel<uint8_t>(c.green, 255.0f);
    out.blue = detail::ScaleChannel<uint8_t>(c.blue, 255.0f);
    return out;
}

inline PF_Pixel16& ToPixel16(const ArgbColor& c, PF_Pixel16& out)
{
    out.alpha = detail::ScaleChannel<uint16_t>(c.alpha, 32768.0f);
    out.red = detail::ScaleChannel<uint16_t>(c.red, 32768.0f);
    out.green = detail::ScaleChannel<uint16_t>(c.green, 32768.0f);
    out.blue = detail::ScaleChannel<uint16_t>(c.blue, 32768.0f);
    return out;
}

inline PF_PixelFloat& ToPixelFloat(const ArgbColor& c, PF_PixelFloat& out)
{
    out.alpha = c.alpha > 1.0f ? 1.0f : (c.alpha >= 0.0f ? c.alpha : 0.0f);
    out.red = c.red;
    out.green = c.green;
    out.blue = c.blue;
    return out;
}

PF_LRect& ToHostRect(const PixelRect& rect, PF_LRect& out);

// Smallest rectangle holding every pixel with a visible alpha. A world
// without pixels, or of width or height 0, gives {0, 0, 0, 0}.
PixelRect AlphaBounds8(const PF_EffectWorld* world);
PixelRect AlphaBounds16(const PF_EffectWorld* world);
PixelRect AlphaBoundsFloat(const PF_EffectWorld* world);

// Per-depth traits. Channel scale: 8-bit 255, 16-bit 32768, float 1.
struct Depth8 {
    using Pixel = PF_Pixel8;
    using Channel = uint8_t;
    static constexpr uint32_t kDepth = kDepth8;
    static constexpr float kFullScale = 255.0f;
    static Pixel& FromColor(const ArgbColor& c, Pixel& out) { return ToPixel8(c, out); }
    static float ToUnit(Channel v) { return float(v) / 255.0f; }
    static bool Visible(Channel alpha) { return alpha != 0; }
};

struct Depth16 {
    using Pixel = PF_Pixel16;
    using Channel = uint16_t;
    static constexpr uint32_t kDepth = kDepth16;
    static constexpr float kFullScale = 32768.0f;
    static Pixel& FromColor(const ArgbColor& c, Pixel& out) { return ToPixel16(c, out); }
    static float ToUnit(Channel v) { return float(v) * (1.0f / 32768.0f); }
    static bool Visible(Channel alpha) { return alpha != 0; }
};

struct DepthFloat {
    using Pixel = PF_PixelFloat;
    using Channel = float;
    static constexpr uint32_t kDepth = kDepthFloat;
    static constexpr float kFullScale = 1.0f;
    static Pixel& FromColor(const ArgbColor& c, Pixel& out) { return ToPixelFloat(c, out); }
    static float ToUnit(Channel v) { return v; }
    static bool Visible(Channel alpha) { return alpha > 0.0f; }   // NaN is not visible
};

// Row y of a world, as pixels of the traits' depth.
template <class Traits>
inline typename Traits::Pixel* RowOf(const PF_EffectWorld* world, int32_t y)
{
    return reinterpret_cast<typename Traits::Pixel*>(reinterpret_cast<char*>(world->data) +
                                                     intptr_t(y) * world->rowbytes);
}

// Calls fn(Traits{}) for depth 0, 1 or 2; any other depth returns fallback.
template <class Fn, class R>
inline R DispatchDepth(uint32_t depth, R fallback, Fn&& fn)
{
    switch (depth) {
    case kDepth8: return fn(Depth8{});
    case kDepth16: return fn(Depth16{});
    case kDepthFloat: return fn(DepthFloat{});
    default: return fallback;
    }
}

}  // namespace Ombrix
