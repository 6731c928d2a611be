#include "output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "hostemu/png_io.h"

namespace ombrix_render {

namespace fs = std::filesystem;

namespace {

// Devices, pipes and the system's names for them (/dev/stdout is a link
// to whatever standard output is, a regular file included): written
// directly, as there is no folder to put a temporary file in.
bool IsSpecialFile(const std::string& path)
{
    if (path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0) return true;
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool EndsInPng(const std::string& path)
{
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = char(std::tolower(uint8_t(c)));
    return tail == ".png";
}

std::string FolderOf(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

}  // namespace

bool CheckOutputPath(const std::string& path, std::string* error)
{
    if (path == "-" || IsSpecialFile(path)) return true;
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        *error = "output " + path + ": is a folder; expected a file name ending in .png";
        return false;
    }
    if (!EndsInPng(path)) {
        *error = "output " + path + ": the name must end in .png (the output is a PNG picture)";
        return false;
    }
    const std::string folder = FolderOf(path);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = "output " + path + ": the folder " + folder + " does not exist";
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        *error = "output " + path + ": cannot write in " + folder + " (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

bool WriteOutput(const std::string& path, const hostemu::Image& image, std::string* error)
{
    if (path == "-") return hostemu::WritePngStream(stdout, "standard output", image, error);
    if (IsSpecialFile(path)) return hostemu::WritePng(path, image, error);

    const fs::path target(path);
    std::string temp = (fs::path(FolderOf(path)) / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        *error = path + ": cannot write (" + std::strerror(errno) + ")";
        return false;
    }
    // As a file made by open() would be: readable by others unless the
    // umask says otherwise.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        *error = path + ": cannot write (" + std::strerror(errno) + ")";
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    bool ok = hostemu::WritePngStream(file, path, image, error);
    if (ok && ::fsync(fd) != 0) {
        *error = path + ": cannot write: " + std::strerror(errno);
        ok = false;
    }
    if (std::fclose(file) != 0 && ok) {
        *error = path + ": cannot write: " + std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        *error = path + ": cannot write (" + std::strerror(errno) + ")";
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace ombrix_render
