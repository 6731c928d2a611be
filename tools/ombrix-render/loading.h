// The loading steps of a run: the plug-in into the effect host, the input
// layer with the rectangle to render, and a project's saved values.
#pragma once

#include <string>

#include "command_line.h"
#include "exit_codes.h"
#include "hostemu/host.h"
#include "region.h"

namespace ombrix_render {

// Finds the plug-in the command names and loads it into HOST (nothing of it
// is run yet); a missing or unloadable plug-in ends the command.
Outcome LoadPlugin(const CommandLine& command, hostemu::Host& host);

// The input layer (-i, or the built-in sample layer) at the command's depth,
// and the rectangle of the rendered layer to render (all of it without
// --region). An unreadable layer or a region outside the layer ends the
// command. With -v, says what is rendered.
Outcome LoadInputLayer(const CommandLine& command, hostemu::Image* layer, Region* region);

// With --project, loads its values into the effect (relative preset paths
// then resolve beside it; beside the current folder for standard input).
// A project that cannot be read, or holds more than one effect's values,
// ends the command. The project's text is kept in PROJECT_TEXT.
Outcome LoadProjectValues(const CommandLine& command, hostemu::Host& host, std::string* project_text);

}  // namespace ombrix_render
