// The worlds a render body starts from: cleared worlds of the render's
// depth, the input placed in the output's coordinates, and a layer chosen
// in an "Alt Source" parameter in place of the input.
#pragma once

#include <cstdint>

#include "framework/pixels/worlds.h"
#include "framework/render/render_context.h"

namespace Ombrix {

// A new world of the given size and the render's depth, cleared when asked.
// A world that comes back without pixels (its suite missing) ends the
// render; out is changed only on success. Polls abort after.
PF_Err MakeRenderWorld(EffectRenderContext& context, int32_t width, int32_t height, bool clear,
                       SharedWorld& out);

// A cleared one of the output's size.
PF_Err MakeOutputSizedWorld(EffectRenderContext& context, SharedWorld& out);

// When input and output differ in size, source becomes a world of the
// output's size holding the input where it lies in the output's
// coordinates; otherwise source is left as it is.
PF_Err AlignInputToOutput(EffectRenderContext& context, SharedWorld& source);

// Checks out the layer parameter at host_index into alt. When it has
// pixels, source becomes that layer: as it is when of the output's size,
// otherwise copied whole onto a world of the output's size.
PF_Err TakeAltSource(EffectRenderContext& context, int32_t host_index, SharedWorld& alt,
                     SharedWorld& source);

// The opening of a render that draws an effect beside the layer (the stroke,
// the drop shadow): input and output must have pixels (516 otherwise);
// layer becomes the input aligned to the output; the output is filled with
// transparent black when effect_only (the effect's "... Only" checkbox),
// else it receives a copy of layer; the "Alt Source" layer parameter at
// alt_host_index is checked out into alt. source is what the effect is
// computed from: layer, or the Alt Source layer in the output's size.
PF_Err OpenLayerEffectRender(EffectRenderContext& context, bool effect_only,
                             int32_t alt_host_index, SharedWorld& layer, SharedWorld& alt,
                             SharedWorld& source);

}  // namespace Ombrix
