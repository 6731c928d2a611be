// Transfer and transform of worlds. Not offered yet: a call fails the way a
// host without the service answers.
#include "state.h"

namespace hostemu::detail {

PF_Err UtilTransferRect(PF_ProgPtr, PF_Quality, PF_ModeFlags, PF_Field, const PF_Rect*,
                        const PF_EffectWorld*, const PF_CompositeMode*, const PF_MaskWorld*, A_long,
                        A_long, PF_EffectWorld*)
{
    if (PF_Err err = g_host->faults.Hit(Fn::transfer_rect)) return err;
    return PF_Err_INVALID_CALLBACK;
}

PF_Err UtilTransformWorld(PF_ProgPtr, PF_Quality, PF_ModeFlags, PF_Field, const PF_EffectWorld*,
                          const PF_CompositeMode*, const PF_MaskWorld*, const PF_FloatMatrix*,
                          A_long, PF_Boolean, const PF_Rect*, PF_EffectWorld*)
{
    if (PF_Err err = g_host->faults.Hit(Fn::transform_world)) return err;
    return PF_Err_INVALID_CALLBACK;
}

}  // namespace hostemu::detail
