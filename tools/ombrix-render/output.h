// Writing the rendered picture. "-" is standard output; an existing special
// file (/dev/stdout, /dev/null) is written directly; any other name must end
// in ".png" and is written under a temporary name in the same folder, then
// renamed over it, so that a failed or interrupted write leaves no partial
// file behind. As cp does, an existing file that may not be written is
// refused and one that may keeps its permissions, and a symbolic link is
// written through: the file it leads to is replaced, the link stays.
#pragma once

#include <string>

#include "hostemu/image.h"

namespace ombrix_render {

// Checks the name and its folder before any work is done.
bool CheckOutputPath(const std::string& path, std::string* error);

bool WriteOutput(const std::string& path, const hostemu::Image& image, std::string* error);

}  // namespace ombrix_render
