// Writing the rendered picture. "-" is standard output; an existing special
// file (/dev/stdout, /dev/null, a FIFO) is written directly, a FIFO once a
// program opens it for reading (a wait that is said); any other name must end
// in ".png" and is written under a temporary name in the same folder, then
// renamed over it, so that a failed or interrupted write leaves no partial
// file behind. As cp does, an existing file that may not be written is
// refused and one that may keeps its permissions, and a symbolic link is
// written through: the file it leads to is replaced, the link stays. Unlike
// cp, a file with other hard links is replaced by a new file: its other
// names keep the old picture.
#pragma once

#include <string>

#include "hostemu/image.h"

namespace ombrix_render {

// Checks the name and its folder before any work is done, making (and
// removing) an empty file there to see that the folder takes one.
bool CheckOutputPath(const std::string& path, std::string* error);

bool WriteOutput(const std::string& path, const hostemu::Image& image, std::string* error);

}  // namespace ombrix_render
