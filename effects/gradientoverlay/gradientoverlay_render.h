// OmbrixGradientOverlay's render body and the parts of it that tests check
// on their own.
#pragma once

#include <cstdint>

#include "framework/render/render_context.h"
#include "gradient_source.h"
#include "gradientoverlay_params.h"

namespace Ombrix::GradientOverlay {

// Samples of a colour ramp spread along a gradient of the given length in
// pixels: trunc(length + 0.5), held to kMaxRampCount (a length that is not
// a number gives 0).
inline constexpr int32_t kMaxRampCount = 131072;
int32_t GradientRampCount(double length);

// The blend mode of a 1-based item of the "Blending Mode" popup; "None" and
// items outside the list give -1 (None).
int32_t GradientBlendMode(int32_t item);

// The start and end points in pixels of the gradient world, from the
// render's parameter values, the output world's origin and, with "Align
// with Bounding Box", the input's opaque bounding box.
void PlaceGradient(const EffectRenderContext& context, const GradientOverlayValues& values,
                   GradientSource& source);

}  // namespace Ombrix::GradientOverlay
