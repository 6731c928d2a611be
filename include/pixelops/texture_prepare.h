// The host-facing steps of a texture layer's preparation for a render:
// resampling it down once when it is drawn smaller than its size, and the
// sampler that maps output pixels into it.
#pragma once

#include <memory>

#include "framework/pixels/worlds.h"
#include "framework/render/output_window.h"
#include "framework/render/render_context.h"
#include "pixelops/texture_items.h"
#include "pixelops/texture_placement.h"
#include "pixelops/texture_sampler.h"

namespace Ombrix {

// The texture parameters of the stroke and the drop shadow, as one render
// reads them.
struct TextureParams {
    int32_t host_index;         // the "Texture" layer parameter
    double scale;               // "Texture Scale" as a factor
    const double* position;     // "Texture Position": x, y
    bool align_with_box;        // "Align with Bounding Box"
    double rotation_degrees;    // "Texture Rotation"
    float opacity;              // "Texture Opacity" as a fraction
    TextureBlendItem blend_item;   // "Texture Blending Mode"
    TextureWrapItem wrap_item;     // "Texture Wrap"
};

// The texture step's sampler for a render, into sampler: checks the texture
// layer out into texture (which the sampler reads, so it must outlive the
// job), resamples it once when it is scaled below 100 %, and places it. No
// sampler when there is no layer, the scale is 0 or the placement cannot be
// inverted. The two effects differ in two arguments:
// - align_box: the box in which "Texture Position" is taken as a fraction
//   of the layer when aligned: the stroke's opaque box widened by the stroke
//   size, the drop shadow's box moved by the shadow's displacement;
// - poll_after_resample: the stroke asks the host's abort callback once more
//   after the world transform, the drop shadow does not.
// The sampler maps pixels of the grid that window places the output on.
PF_Err PrepareTexture(EffectRenderContext& context, const TextureParams& params,
                      const DoubleBox& align_box, bool poll_after_resample, SharedWorld& texture,
                      std::unique_ptr<TextureSampler>& sampler, const OutputWindow& window);

// Resamples the texture to scale s (below 1) through the host's world
// transform into a new world of the render's depth; the holder then holds
// the smaller world, and sx, sy receive the scale factors that remain.
PF_Err ShrinkTexture(EffectRenderContext& context, double s, SharedWorld& texture, double& sx,
                     double& sy);

// The sampler of texture placed by placement, or none when the placement
// cannot be inverted. opacity is a fraction; blend_item and wrap_item are
// the popups' items.
std::unique_ptr<TextureSampler> MakeTextureSampler(EffectRenderContext& context,
                                                   const SharedWorld& texture,
                                                   const TexturePlacement& placement,
                                                   float opacity, TextureBlendItem blend_item,
                                                   TextureWrapItem wrap_item);

}  // namespace Ombrix
