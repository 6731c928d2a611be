// The runs that print text instead of a picture: --about and --list-params.
#pragma once

#include "command_line.h"
#include "hostemu/host.h"

namespace ombrix_render {

// The plug-in's about text (its line ends as newlines); the exit code: a
// plug-in error or the host's problems, else kOk.
int PrintAbout(const CommandLine& command, hostemu::Host& host);

// The parameters as registered, point defaults in pixels of a layer of
// the given size; the plug-in is set down. The exit code is the host's
// problems' or kOk.
int PrintParams(const CommandLine& command, hostemu::Host& host, int layer_width, int layer_height);

}  // namespace ombrix_render
