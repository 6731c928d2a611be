// The stroke's texture layer placed over the output: the preparation that
// checks the layer out, shrinks it when it is scaled down and builds the
// TextureSampler.
#pragma once

#include <cstdint>

#include "framework/render_context.h"
#include "pixelops/texture_placement.h"
#include "stroke_settings.h"

namespace Ombrix {

// The texture step's sampler for the render, into settings.sampler: checks
// out the "Texture" layer into texture (which must outlive the job), and
// leaves no sampler when there is no layer, the scale is 0 or the placement
// cannot be inverted. bounds is the source's alpha bounding box (not empty).
PF_Err PrepareStrokeTexture(EffectRenderContext& context, const PixelRect& bounds,
                            SharedWorld& texture, StrokeSettings& settings);

}  // namespace Ombrix
