// OmbrixStroke's render body: prepares the world the stroke is computed
// from and the output, turns the render's parameter values into the stroke
// settings, and runs the Normal or the Translucent stroke job.
#pragma once

#include "framework/render/effect_frame.h"
#include "framework/render/render_context.h"
#include "distance_field_tiles.h"
#include "framework/pixels/worlds.h"
#include "stroke_params.h"
#include "stroke_settings.h"

namespace Ombrix::Stroke {

// The plug-in's render body.
PF_Err RenderStroke(EffectRenderContext& context);

// Fills a zero-filled settings record from the parameter values: size,
// colour source, distance field of the frame source's opaque pixels on the
// frame's grid and texture sampler. texture receives the checked-out
// "Texture" layer (or its resampled copy), which the sampler reads: it must
// outlive the job.
PF_Err PrepareStroke(EffectRenderContext& context, const StrokeValues& values,
                     const StrokeUnits& units, const EffectFrame& frame, SharedWorld& texture,
                     StrokeSettings& settings);

// The distance field of source's opaque pixels around bounds (the source's
// alpha bounding box) into settings: its grown rectangle, the distances and,
// for the HLS kind, the nearest inside pixels. Reads the size, threshold and
// colour kind already set. False for a depth that has no pixel layout.
// threads, when given, share the work; the field is the same without them.
bool ComputeStrokeField(uint32_t depth, const PF_EffectWorld* source, const PixelRect& bounds,
                        StrokeSettings& settings, const FieldThreads* threads = nullptr);

// Samples in a colour ramp spread over a stroke of size S: trunc(S + 0.5),
// held to the largest stroke the "Size" parameter allows.
int32_t StrokeRampCount(float size);

}  // namespace Ombrix::Stroke
