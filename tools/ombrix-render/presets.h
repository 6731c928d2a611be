// Preset files named by the plug-in's file-path parameters, looked at
// before a render as the plug-in will look at them: a file it cannot use
// is no error to the plug-in, which draws without it, so the command says
// so on standard error.
#pragma once

#include <ostream>
#include <set>

#include "hostemu/host.h"

namespace ombrix_render {

// One warning line per file-path parameter whose file at TIME is missing,
// not a regular file, unreadable, holds nothing the plug-in reads (for
// gradient and pattern files, read with the plug-ins' own readers), or whose
// index parameter makes the plug-in count round (an index past the entries,
// or below 0): the entry drawn is the one the plug-ins' own rule picks.
// Parameters in UNUSED (files the plug-in will not read) are passed over.
void WarnAboutPresetFiles(const hostemu::Host& host, const hostemu::Effect& effect, double time,
                          const std::set<int>& unused, std::ostream& out);

}  // namespace ombrix_render
