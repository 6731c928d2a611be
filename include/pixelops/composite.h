// How an effect pixel that the stroke or the drop shadow has drawn meets the
// pixel already in the output: behind it (Mode Normal, the layer over its
// effect) or added to it by alpha (Mode Translucent). The effect pixel is
// the backdrop, the output pixel the source.
#pragma once

#include "framework/pixels/pixel.h"
#include "pixelops/blend.h"

namespace Ombrix {

template <class Traits> struct EffectComposite;

// Behind takes its commonest cases without the call, exactly as the Normal
// blend does: a transparent effect pixel or (8 bits) an opaque output pixel
// leaves the output as it is, and under a transparent output pixel the
// effect pixel is taken as it is.
template <> struct EffectComposite<Depth8> {
    static void Behind(PF_Pixel8& out, const PF_Pixel8& effect)
    {
        if (effect.alpha == 0 || out.alpha == 255) return;
        if (out.alpha == 0) out = effect;
        else out = BlendNormal8(effect, out);
    }
    static void AlphaAdd(PF_Pixel8& out, const PF_Pixel8& effect) { out = BlendAlphaAdd8(effect, out); }
};

template <> struct EffectComposite<Depth16> {
    static void Behind(PF_Pixel16& out, const PF_Pixel16& effect)
    {
        if (effect.alpha == 0) return;
        if (out.alpha == 0) out = effect;
        else out = BlendNormal16(effect, out);
    }
    static void AlphaAdd(PF_Pixel16& out, const PF_Pixel16& effect)
    {
        out = BlendAlphaAdd16(effect, out);
    }
};

template <> struct EffectComposite<DepthFloat> {
    static void Behind(PF_PixelFloat& out, const PF_PixelFloat& effect)
    {
        if (effect.alpha == 0.0f) return;
        if (out.alpha == 0.0f) out = effect;
        else BlendNormalFloat(out, effect, out);
    }
    static void AlphaAdd(PF_PixelFloat& out, const PF_PixelFloat& effect)
    {
        BlendAlphaAddFloat(out, effect, out);
    }
};

}  // namespace Ombrix
