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

    // Columns and rows covered, 0 for an inverted side; in 64 bits so that
    // no difference of two sides overflows.
    int64_t Width() const { return right > left ? int64_t(right) - left : 0; }
    int64_t Height() const { return bottom > top ? int64_t(bottom) - top : 0; }
    // No pixel inside.
    bool Empty() const { return right <= left || bottom <= top; }
    // The pixels inside both (possibly empty, then inverted).
    PixelRect Intersect(const PixelRect& other) const
    {
        return PixelRect{left > other.left ? left : other.left, top > other.top ? top : other.top,
                         right < other.right ? right : other.right,
                         bottom < other.bottom ? bottom : other.bottom};
    }
    // Position of pixel (x, y) in an array holding this rectangle row by row.
    int64_t IndexOf(int32_t x, int32_t y) const
    {
        return (int64_t(y) - top) * Width() + (int64_t(x) - left);
    }
};

// The whole of a width x height world.
inline PixelRect WorldRect(int32_t width, int32_t height) { return PixelRect{0, 0, width, height}; }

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
inline PixelRect FromHostRect(const PF_LRect& rect)
{
    return PixelRect{rect.left, rect.top, rect.right, rect.bottom};
}

// Smallest rectangle holding every pixel with a visible alpha. A world
// without pixels, or of width or height 0, gives {0, 0, 0, 0}.
PixelRect AlphaBounds8(const PF_EffectWorld* world);
PixelRect AlphaBounds16(const PF_EffectWorld* world);
PixelRect AlphaBoundsFloat(const PF_EffectWorld* world);

// Half an 8-bit level, 0.5 / 255 in single precision: the lowest float alpha
// that counts as present (a layer pixel that is there, not transparent), the
// same level as one 8-bit step rounds to.
inline constexpr float kPresentAlphaFloat = 0.0019607844f;

// Per-depth traits. Channel scale: 8-bit 255, 16-bit 32768, float 1.
// Visible: any alpha above zero (the alpha bounding box). Present: at least
// kPresentAlpha, one 8-bit level, 64 16-bit levels or half an 8-bit level in
// float (the translucent criteria and kernels, the part labelling, the
// distance field's floors).
struct Depth8 {
    using Pixel = PF_Pixel8;
    using Channel = uint8_t;
    static constexpr uint32_t kDepth = kDepth8;
    static constexpr float kFullScale = 255.0f;
    static constexpr Channel kPresentAlpha = 1;
    static Pixel& FromColor(const ArgbColor& c, Pixel& out) { return ToPixel8(c, out); }
    static float ToUnit(Channel v) { return float(v) / 255.0f; }
    static bool Visible(Channel alpha) { return alpha != 0; }
    static bool Present(Channel alpha) { return alpha >= kPresentAlpha; }
};

struct Depth16 {
    using Pixel = PF_Pixel16;
    using Channel = uint16_t;
    static constexpr uint32_t kDepth = kDepth16;
    static constexpr float kFullScale = 32768.0f;
    static constexpr Channel kPresentAlpha = 64;
    static Pixel& FromColor(const ArgbColor& c, Pixel& out) { return ToPixel16(c, out); }
    static float ToUnit(Channel v) { return float(v) * (1.0f / 32768.0f); }
    static bool Visible(Channel alpha) { return alpha != 0; }
    static bool Present(Channel alpha) { return alpha >= kPresentAlpha; }
};

struct DepthFloat {
    using Pixel = PF_PixelFloat;
    using Channel = float;
    static constexpr uint32_t kDepth = kDepthFloat;
    static constexpr float kFullScale = 1.0f;
    static constexpr Channel kPresentAlpha = kPresentAlphaFloat;
    static Pixel& FromColor(const ArgbColor& c, Pixel& out) { return ToPixelFloat(c, out); }
    static float ToUnit(Channel v) { return v; }
    static bool Visible(Channel alpha) { return alpha > 0.0f; }   // NaN is not visible
    static bool Present(Channel alpha) { return alpha >= kPresentAlpha; }   // nor present
};

// The present level taken on the alpha scaled to 0..1 rather than in channel
// units: the same test at 8 bits and in float, but 65 rather than 64 at 16
// bits, where 64 / 32768 falls just below half an 8-bit level.
template <class Traits>
inline bool PresentAsUnit(typename Traits::Channel alpha)
{
    return Traits::ToUnit(alpha) >= kPresentAlphaFloat;
}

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
