// The gradient a render draws from a gradient preset file: the file named
// in the effect's file-path parameter, read through the module's cache.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/render/render_context.h"
#include "gradients/grd.h"

namespace Ombrix {

// The gradient at index of the file named in the file-path parameter at
// path_index, resolved against the project's path, through the module's
// preset cache; under the test flag the test road's preset, through a cache
// of its own. An empty path leaves grd empty and puts the path read's result
// in deferred; a missing or unreadable file or index leaves grd empty. Other
// path read and project path errors are returned.
PF_Err LoadGrdFromPathParam(EffectRenderContext& context, int32_t path_index, int32_t index,
                            std::shared_ptr<const Grd>& grd, PF_Err& deferred);

}  // namespace Ombrix
