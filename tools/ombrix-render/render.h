// The last steps of a run: rendering the frames and writing the picture,
// then setting the plug-in down.
#pragma once

#include "command_line.h"
#include "exit_codes.h"
#include "hostemu/host.h"
#include "region.h"

namespace ombrix_render {

// As the host does after values change, the plug-in updates its interface
// and (if it says it can) whether it reads other times; then the effect is
// rendered --frames times into OUT, each frame's time printed with
// --frames or more than one frame. A plug-in error ends the command.
Outcome RenderFrames(const CommandLine& command, const Region& region, hostemu::Host& host,
                     hostemu::Effect& effect, hostemu::Image* out);

// Writes REGION of OUT to the output (when there is one) and sets the
// plug-in down: kWriteFailed when the picture cannot be written, else the
// set-down's plug-in error or the host's problems, else kOk.
int WriteAndSetDown(const CommandLine& command, const Region& region, hostemu::Host& host,
                    const hostemu::Image& out);

}  // namespace ombrix_render
