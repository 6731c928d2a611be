// Files and layers that a popup item makes a plug-in read ("Color Type"
// Grd File reads "Grd File(.grd)", "Pattern" Layer reads "Pattern Layer").
// Given without that item, or that item without them, they change nothing
// in the picture and are no error to the plug-in; the command says so on
// standard error before the render.
#pragma once

#include <ostream>
#include <set>

#include "hostemu/host.h"

namespace ombrix_render {

// One warning line for each file or layer given while its popup, at TIME,
// is on another item, and for each such item chosen without its file or
// layer. Returns the indices of the files and layers given but not read.
std::set<int> WarnAboutPopupSources(const hostemu::Host& host, const hostemu::Effect& effect, double time,
                                    std::ostream& out);

}  // namespace ombrix_render
