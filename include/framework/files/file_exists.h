// Opening preset files by their UTF-16 path on any platform.
#pragma once

#include <filesystem>
#include <string>

namespace Ombrix {

// The file-system path of a UTF-16 path: taken as wide text where the file
// system speaks UTF-16, converted to UTF-8 elsewhere.
std::filesystem::path FileSystemPath(const std::u16string& path);

// True only for a regular file (not a folder, device or pipe) that can be
// opened for reading; the file is closed again at once. Never throws for a
// missing or unreadable file.
bool FileExists(const std::u16string& path);

}  // namespace Ombrix
