#include "framework/files/preset_file_cache.h"

#include <stdexcept>

#include "framework/files/file_exists.h"
#include "framework/files/utf.h"

namespace Ombrix {

std::u16string ResolvePresetPath(const std::string& project_path, const std::string& path)
{
    try {
        const std::u16string given = Utf8ToUtf16(path);
        if (given.empty()) return {};
        if (FileExists(given)) return given;
        if (project_path.empty()) return {};

        // The project's folder: everything before its last separator of
        // either kind; a path without one is taken whole as the folder.
        const std::u16string project = Utf8ToUtf16(project_path);
        const size_t separator = project.find_last_of(u"/\\");
        std::u16string joined =
            separator == std::u16string::npos ? project : project.substr(0, separator);
        joined += u'\\';
        joined += given;
        if (FileExists(joined)) return joined;
        return {};
    } catch (const std::logic_error&) {
        return {};
    }
}

}  // namespace Ombrix
