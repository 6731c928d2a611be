// The values step of a run: --set, --layer and --key given to the effect,
// over the values a project gave it.
#pragma once

#include "command_line.h"
#include "exit_codes.h"
#include "hostemu/host.h"
#include "unused_settings.h"

namespace ombrix_render {

// Sets each --set and --layer value, then adds each --key keyframe, in the
// order given. A value the plug-in's parameter cannot take (an unknown
// name, the input layer, a value out of form or range, a keyframe on a file
// or layer, a parameter both set and keyed) ends the command with its
// message; values set before it stay set. Each parameter given a value is
// entered in GIVEN (when given) with the option that gave it, over what
// GIVEN held for it.
Outcome ApplyValues(const CommandLine& command, const hostemu::Host& host, hostemu::Effect& effect,
                    GivenValues* given = nullptr);

}  // namespace ombrix_render
