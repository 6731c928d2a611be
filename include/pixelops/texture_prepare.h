// The host-facing steps of a texture layer's preparation for a render:
// resampling it down once when it is drawn smaller than its size, and the
// sampler that maps output pixels into it.
#pragma once

#include <memory>

#include "framework/render_context.h"
#include "framework/worlds.h"
#include "pixelops/texture_placement.h"
#include "pixelops/texture_sampler.h"

namespace Ombrix {

// Resamples the texture to scale s (below 1) through the host's world
// transform into a new world of the render's depth; the holder then holds
// the smaller world, and sx, sy receive the scale factors that remain.
PF_Err ShrinkTexture(EffectRenderContext& context, double s, SharedWorld& texture, double& sx,
                     double& sy);

// The sampler of texture placed by placement, or none when the placement
// cannot be inverted. opacity is in percent; blend_item and wrap_item are
// the popups' items.
std::unique_ptr<TextureSampler> MakeTextureSampler(EffectRenderContext& context,
                                                   const SharedWorld& texture,
                                                   const TexturePlacement& placement,
                                                   double opacity, int32_t blend_item,
                                                   int32_t wrap_item);

}  // namespace Ombrix
