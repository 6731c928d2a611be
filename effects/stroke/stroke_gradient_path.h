// The text of the stroke's file-path parameter ("Grd File(.grd)") at the
// render's time.
#pragma once

#include <string>

#include "framework/render_context.h"

namespace Ombrix::Stroke {

// path receives the stored path (UTF-8, at most 255 bytes); it is left empty
// when the parameter cannot be read. Returns the host's error.
PF_Err ReadStrokeGradientPath(EffectRenderContext& context, std::string& path);

}  // namespace Ombrix::Stroke
