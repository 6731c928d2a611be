// How an effect pixel that the stroke or the drop shadow has drawn meets the
// pixel already in the output: behind it (Mode Normal, the layer over its
// effect) or added to it by alpha (Mode Translucent). The effect pixel is
// the backdrop, the output pixel the source.
#pragma once

#include "framework/pixel.h"
#include "pixelops/blend.h"

namespace Ombrix {

template <class Traits> struct EffectComposite;

template <> struct EffectComposite<Depth8> {
    static void Behind(PF_Pixel8& out, const PF_Pixel8& effect) { out = BlendNormal8(effect, out); }
    static void AlphaAdd(PF_Pixel8& out, const PF_Pixel8& effect) { out = BlendAlphaAdd8(effect, out); }
};

template <> struct EffectComposite<Depth16> {
    static void Behind(PF_Pixel16& out, const PF_Pixel16& effect) { out = BlendNormal16(effect, out); }
    static void AlphaAdd(PF_Pixel16& out, const PF_Pixel16& effect)
    {
        out = BlendAlphaAdd16(effect, out);
    }
};

template <> struct EffectComposite<DepthFloat> {
    static void Behind(PF_PixelFloat& out, const PF_PixelFloat& effect)
    {
        BlendNormalFloat(out, effect, out);
    }
    static void AlphaAdd(PF_PixelFloat& out, const PF_PixelFloat& effect)
    {
        BlendAlphaAddFloat(out, effect, out);
    }
};

}  // namespace Ombrix
