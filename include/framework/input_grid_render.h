// A render body run on a grid that holds the whole input. An effect placed
// by the layer's opaque box, or one that draws colour under transparent
// pixels over that box, depends on every pixel of the layer; when the host
// asks for only part of the layer (an output that does not hold the whole
// input), the body is run on a world spanning input and output, placed
// where they lie on the layer, and the output's part of it is copied out.
// An output that holds the input is rendered into directly.
#pragma once

#include "framework/render_context.h"

namespace Ombrix {

using RenderBodyFunc = PF_Err (*)(EffectRenderContext& context);

PF_Err RenderOnInputGrid(EffectRenderContext& context, RenderBodyFunc body);

}  // namespace Ombrix
