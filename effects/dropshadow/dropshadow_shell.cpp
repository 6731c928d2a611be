// Stand-in handlers until the effect itself exists: the input layer as the
// only parameter, and the output a copy of the input.
#include "dropshadow_handlers.h"

#include "framework/worlds.h"

namespace Ombrix::DropShadow {

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                   PF_EffectWorld* output)
{
    out_data->num_params = 1;   // the input layer
    return PF_Err_NONE;
}

PF_Err RenderBody(EffectRenderContext& context)
{
    return CopySharedWorld(context.in_data, context.input, context.output);
}

}  // namespace Ombrix::DropShadow
