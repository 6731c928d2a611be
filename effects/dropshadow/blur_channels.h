// A filtered double to a pixel's channel, as the blur writes its world.
#pragma once

#include "framework/pixels/pixel.h"

namespace Ombrix::DropShadow {

// A filtered double to a channel: 8 and 16 bits round half up and clamp
// (NaN gives 0); float colours keep their value above 0.
template <class Traits>
typename Traits::Channel ToChannel(double v)
{
    if constexpr (Traits::kDepth == kDepthFloat) {
        return v > 0.0 ? float(v) : 0.0f;
    } else {
        const double t = v + 0.5;
        if (!(t >= 1.0)) return 0;
        if (t >= double(Traits::kFullScale)) return typename Traits::Channel(Traits::kFullScale);
        return typename Traits::Channel(t);
    }
}

template <class Traits>
typename Traits::Channel ToAlpha(double v)
{
    if constexpr (Traits::kDepth == kDepthFloat) {
        return v > 0.0 ? (v < 1.0 ? float(v) : 1.0f) : 0.0f;
    } else {
        return ToChannel<Traits>(v);
    }
}

}  // namespace Ombrix::DropShadow
