// Checks every step of a render body makes: whether the user has stopped
// the render, and whether a world has pixels to read or write.
#pragma once

#include "host_sdk.h"

namespace Ombrix {

inline PF_Err PollAbort(PF_InData* in_data)
{
    return in_data != nullptr && in_data->inter.abort != nullptr
               ? in_data->inter.abort(in_data->effect_ref)
               : PF_Err_NONE;
}

// A world the host has given pixel memory, possibly of no size (a 0 x 0
// world is still composited, as an empty rectangle).
inline bool HasPixelData(const PF_EffectWorld* world)
{
    return world != nullptr && world->data != nullptr;
}

// A world with at least one pixel to read or write.
inline bool HasPixels(const PF_EffectWorld* world)
{
    return HasPixelData(world) && world->width > 0 && world->height > 0;
}

}  // namespace Ombrix
