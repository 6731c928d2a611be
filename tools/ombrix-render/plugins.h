// Finding a plug-in by its name: built plug-ins lie beside this command or
// in ../plugins from it.
#pragma once

#include <string>

namespace ombrix_render {

// An argument with a folder separator or the .aex extension is a path and
// comes back as it is; anything else is a plug-in name, looked up beside
// this command and in ../plugins from it (so a folder named like a plug-in
// in the current folder does not hide it). Empty when no plug-in has the
// name.
std::string FindPlugin(const std::string& arg);

// The names of the plug-ins found there, comma-separated, or a note that
// there are none.
std::string FoundPlugins();

// Says on standard error that no plug-in has NAME, with the closest names
// found; the result is kBadInput.
int NoSuchPlugin(const std::string& name);

}  // namespace ombrix_render
