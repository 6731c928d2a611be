// Parameter setup: the rows of the parameter list in host-index
// order, the custom interface of the file-path parameter and the options
// button's title.
#include "framework/params/host_params_setup.h"
#include "patternoverlay_handlers.h"

namespace Ombrix::PatternOverlay {

namespace {

constexpr auto kSetupSteps = ParamList::SetupStepsOf(kPatternParams);

}  // namespace

PF_Err PatternOverlayParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                 PF_EffectWorld* output)
{
    const HostParamsOutcome added = AddHostParams(in_data, kSetupSteps, kPatternParamTable);
    if (added.file_path_failed) return added.err;
    PF_Err err = added.err;
    if (err == PF_Err_NONE) err = RegisterEffectCustomInterface(in_data);
    if (err == PF_Err_NONE) err = RenameOptionsButton(in_data, out_data, "Refresh");
    out_data->num_params = kPatternHostParamCount;
    return err;
}

}  // namespace Ombrix::PatternOverlay
