// A colour ramp made for one render: it reads the effect's parameter streams
// and layers through that render's host records.
#pragma once

#include "framework/render/render_context.h"
#include "gradients/color_ramp.h"

namespace Ombrix {

// Empty until one of the builders fills it; reverse reads it from t = 1 down.
inline ColorRampPtr NewColorRamp(EffectRenderContext& context, bool reverse)
{
    return ColorRampPtr(new ColorRamp(context.plugin_id, context.in_data, &context.suites,
                                      context.effect.Get(), reverse));
}

}  // namespace Ombrix
