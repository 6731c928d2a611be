// Asking the host whether the user has stopped the render, between the
// render body's steps.
#pragma once

#include "ae_effect.h"

namespace Ombrix {

inline PF_Err PollAbort(PF_InData* in_data)
{
    return in_data->inter.abort != nullptr ? in_data->inter.abort(in_data->effect_ref)
                                           : PF_Err_NONE;
}

}  // namespace Ombrix
