// A second instance of the effect, for questions the command asks the
// plug-in about the user's settings (what its interface hides, what it
// draws past the layer's edges) without touching the instance it renders.
#pragma once

#include "hostemu/host.h"

namespace ombrix_render {

// A new instance on LAYER, set up, holding EFFECT's values at SECONDS as
// constant values (keyframes resolved there), with every point moved by
// SHIFT_X layer pixels across and SHIFT_Y down. Null when the plug-in's sequence setup
// fails; the host sets the instance down with the others.
hostemu::Effect* NewProbeInstance(hostemu::Host& host, const hostemu::Effect& effect, double seconds,
                                  hostemu::Image layer, double shift_x = 0, double shift_y = 0);

}  // namespace ombrix_render
