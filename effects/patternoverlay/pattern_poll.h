// Small helpers every step of the pattern overlay's render uses: asking the
// host whether the render was stopped, and whether a world has pixels.
#pragma once

#include "ae_effect.h"

namespace Ombrix::PatternOverlay {

inline PF_Err PollAbort(PF_InData* in_data)
{
    return in_data->inter.abort != nullptr ? in_data->inter.abort(in_data->effect_ref)
                                           : PF_Err_NONE;
}

inline bool HasPixels(const PF_EffectWorld* world)
{
    return world != nullptr && world->data != nullptr && world->width > 0 && world->height > 0;
}

}  // namespace Ombrix::PatternOverlay
