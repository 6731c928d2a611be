#include "framework/files/file_exists.h"

#include <fstream>
#include <system_error>

#include "framework/files/utf.h"

namespace Ombrix {

std::filesystem::path FileSystemPath(const std::u16string& path)
{
#ifdef _WIN32
    return std::filesystem::path(std::wstring(path.begin(), path.end()));
#else
    // Byte-for-byte UTF-8; a lone surrogate half still gives some bytes
    // (naming no file) instead of an exception. Stored paths and the join
    // with the project folder use the host platform's backslash, which is
    // the separator here too.
    std::string bytes = Utf16ToUtf8(path);
    for (char& c : bytes) {
        if (c == '\\') c = '/';
    }
    return std::filesystem::path(bytes);
#endif
}

bool FileExists(const std::u16string& path)
{
    if (path.empty()) return false;
    const std::filesystem::path fs_path = FileSystemPath(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(fs_path, error) || error) return false;
    std::ifstream file(fs_path, std::ios::in | std::ios::binary);
    return file.is_open();
}

}  // namespace Ombrix
