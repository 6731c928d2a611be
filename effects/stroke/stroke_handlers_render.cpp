// The render body until the stroke's own is built in: the output is a copy
// of the input.
#include "framework/worlds.h"
#include "stroke_handlers.h"

namespace Ombrix::Stroke {

PF_Err RenderBody(EffectRenderContext& context)
{
    return CopySharedWorld(context.in_data, context.input, context.output);
}

}  // namespace Ombrix::Stroke
