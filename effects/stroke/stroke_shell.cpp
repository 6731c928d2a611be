// Stand-in handlers until the effect itself exists: the input layer as the
// only parameter, and the output a copy of the input.
#include "stroke_handlers.h"

#include "framework/worlds.h"

namespace Ombrix::Stroke {

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                   PF_EffectWorld* output)
{
    out_data->num_params = 1;   // the input layer
    return RenameOptionsButton(in_data, out_data, "Refresh");
}

PF_Err RenderBody(EffectRenderContext& context)
{
    return CopySharedWorld(context.in_data, context.input, context.output);
}

}  // namespace Ombrix::Stroke
