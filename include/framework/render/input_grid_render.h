// A render body run on the grid the output window rule chooses (see
// output_window.h), for an effect placed by the layer's opaque box or one
// that draws colour under transparent pixels over that box: such an effect
// depends on every pixel of the layer, though it reaches no further than
// the pixel it draws. When the rule keeps the output's grid the body
// renders into the output directly; otherwise it runs on a world over the
// wider grid, with the input's pixels there as its input, and the output's
// part of it is copied out (what lies beyond it is transparent).
#pragma once

#include "framework/render/render_context.h"

namespace Ombrix {

using RenderBodyFunc = PF_Err (*)(EffectRenderContext& context);

PF_Err RenderOnInputGrid(EffectRenderContext& context, RenderBodyFunc body);

}  // namespace Ombrix
