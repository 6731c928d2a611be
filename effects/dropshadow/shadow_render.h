// OmbrixDropShadow's render body: prepares the output (the layer, or
// transparency under "Shadow Only"), chooses and softens the shadow source,
// turns the parameter values into the shadow settings and runs the Normal or
// the Translucent shadow job.
#pragma once

#include "framework/pixels/layer_sampler.h"
#include "framework/render/effect_frame.h"
#include "framework/render/render_context.h"
#include "framework/pixels/worlds.h"
#include "pixelops/texture_placement.h"
#include "dropshadow_params.h"
#include "shadow_settings.h"

namespace Ombrix::DropShadow {

PF_Err RenderDropShadow(EffectRenderContext& context);

// Fills a zero-initialised settings record: direction, distance, colour,
// source, target rectangle and texture sampler. source_box is the source
// world's own opaque box; box is the shadow's box in pixels of the frame's
// grid, moved in place when "Align with Bounding Box" is on. texture
// receives the checked-out "Texture" layer (or its resampled copy), which
// must outlive the job.
PF_Err PrepareShadow(EffectRenderContext& context, const DropShadowValues& values,
                     const DropShadowUnits& units, const EffectFrame& frame,
                     const SharedWorld& source, const PixelRect& source_box, double origin_x,
                     double origin_y, SharedWorld& texture, DoubleBox& box,
                     ShadowSettings& settings);

// The rectangle of grid pixels the shadow can reach: the source's opaque
// box moved by the offset, widened by 1.5 pixels for the subpixel sampling,
// kept inside the grid (width x height). Never inverted.
PixelRect ShadowTarget(const PixelRect& source_box, double offset_x, double offset_y,
                       int32_t width, int32_t height);

}  // namespace Ombrix::DropShadow
