// Parameter setup: the rows of the parameter list in host-index order.
#include "dropshadow_handlers.h"
#include "framework/params/host_params_setup.h"

namespace Ombrix::DropShadow {

namespace {

constexpr auto kSetupSteps = ParamList::SetupStepsOf(kDropShadowParams);

}  // namespace

PF_Err DropShadowParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                             PF_EffectWorld* output)
{
    const PF_Err err = AddHostParams(in_data, kSetupSteps, kDropShadowParamTable).err;
    out_data->num_params = kDropShadowHostParamCount;
    return err;
}

}  // namespace Ombrix::DropShadow
