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

// The system's names for this process's open descriptors (/dev/stdout,
// /dev/fd/3, /proc/self/fd/1): whatever they lead to, a regular file
// included, was opened by whoever started the command.
bool NamesADescriptor(const std::string& path)
{
    auto whole_number_after = [&](const std::string& prefix) {
        return path.size() > prefix.size() && path.rfind(prefix, 0) == 0 &&
               path.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
    };
    return path == "/dev/stdout" || path == "/dev/stderr" || whole_number_after("/dev/fd/") ||
           whole_number_after("/proc/self/fd/");
}

// Devices, pipes and descriptors: written directly, as there is no folder
// to put a temporary file in. Anything else, under /dev/ too (/dev/shm is
// an ordinary folder), is a file name like any other.
bool IsSpecialFile(const std::string& path)
{
    if (NamesADescriptor(path)) return true;
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// The picture is first written as "." NAME ".XXXXXX" beside its final name.
constexpr size_t kTemporaryExtra = 8;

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

// "." NAME ".XXXXXX" in the folder of PATH, NAME shortened where the whole
// would be longer than the folder allows.
std::string TemporaryName(const std::string& path)
{
    const std::string folder = FolderOf(path);
    std::string name = fs::path(path).filename().string();
    const long name_max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (name_max > long(kTemporaryExtra) && name.size() + kTemporaryExtra > size_t(name_max))
        name.resize(size_t(name_max) - kTemporaryExtra);
    return (fs::path(folder) / ("." + name + ".XXXXXX")).string();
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
    // The temporary name is made to fit (see TemporaryName); the final name
    // and the whole path must fit as they are.
    const long name_max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t name_size = fs::path(path).filename().string().size();
    if (name_max > 0 && name_size > size_t(name_max)) {
        *error = "output " + path + ": the name is " + std::to_string(name_size) + " bytes long; " +
                 folder + " takes names of at most " + std::to_string(name_max);
        return false;
    }
    const long path_max = ::pathconf(folder.c_str(), _PC_PATH_MAX);
    if (path_max > 0 && path.size() + kTemporaryExtra >= size_t(path_max)) {
        *error = "output " + path + ": the path is too long (at most " +
                 std::to_string(size_t(path_max) - kTemporaryExtra - 1) + " bytes)";
        return false;
    }
    return true;
}

bool WriteOutput(const std::string& path, const hostemu::Image& image, std::string* error)
{
    if (path == "-") return hostemu::WritePngStream(stdout, "standard output", image, error);
    if (IsSpecialFile(path)) return hostemu::WritePng(path, image, error);

    std::string temp = TemporaryName(path);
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
