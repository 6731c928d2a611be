#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "hostemu/png_io.h"
#include "interrupts.h"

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

// The file a name leads to: the name itself, or where its symbolic links
// end, which is written through as cp does (the link stays a link). A link
// that leads nowhere is refused, as cp refuses it.
bool FinalFile(const std::string& path, std::string* file, std::string* error)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        *file = path;
        return true;
    }
    std::error_code ec;
    const fs::path target = fs::canonical(path, ec);
    if (ec) {
        *error = "output " + path + ": a symbolic link that leads to no file (" + ec.message() +
                 "); not writing through it";
        return false;
    }
    *file = target.string();
    return true;
}

// cp's rule: an existing file is replaced only where it could be opened for
// writing. The system lets root write any file, so for root a file without
// any write permission is left alone too.
bool CheckReplaceable(const std::string& shown, const std::string& file, std::string* error)
{
    struct stat st{};
    if (::stat(file.c_str(), &st) != 0) return true;   // a new file
    const bool writable = ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
    const int reason = errno;
    if (writable && (::geteuid() != 0 || (st.st_mode & 0222) != 0)) return true;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
    *error = "output " + shown + ": ";
    if (!writable && reason != EACCES) *error += std::string("cannot write it (") + std::strerror(reason) + ")";
    else *error += std::string("the file is read-only (mode ") + mode + ")";
    *error += "; it is left as it is (make it writable, e.g. chmod u+w, or choose another name)";
    return false;
}

// The new file takes the permissions (and, where the system allows, the
// owner) of the file it replaces, as a file written in place keeps them; a
// new name gets what open() would give it under the umask.
void TakeModeOf(int fd, const std::string& file)
{
    struct stat st{};
    if (::stat(file.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 0777);
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, uid_t(-1), st.st_gid);
        ::fchmod(fd, st.st_mode & 0777);   // a change of owner may clear bits
        return;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

bool IsFifo(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A FIFO is written once a program opens it for reading; opening it waits
// until then. A wait that nothing explains looks like a hang, so it is said
// first.
bool WriteFifo(const std::string& path, const hostemu::Image& image, std::string* error)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    } else if (errno == ENXIO) {
        std::cerr << "note: output " << path << " is a FIFO that no program reads yet; the picture is "
                  << "written when one opens it for reading (Ctrl-C stops)" << std::endl;
        do fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
    }
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file) {
        *error = path + ": cannot open for writing (" + std::strerror(errno) + ")";
        if (fd >= 0) ::close(fd);
        return false;
    }
    bool ok = hostemu::WritePngStream(file, path, image, error);
    if (std::fclose(file) != 0 && ok) {
        *error = path + ": cannot write: " + std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace

bool CheckOutputPath(const std::string& given, std::string* error)
{
    if (given == "-" || given == "/dev/stdout") {
        if (::isatty(STDOUT_FILENO)) {
            *error = "output " + given + ": standard output is a terminal, which cannot show a PNG; "
                     "redirect it (> out.png, | another-program) or give -o NAME.png";
            return false;
        }
        return true;
    }
    if (IsSpecialFile(given)) return true;
    std::string path;
    if (!FinalFile(given, &path, error)) return false;
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        *error = "output " + path + ": is a folder; expected a file name ending in .png";
        return false;
    }
    if (!EndsInPng(given)) {
        *error = "output " + given + ": the name must end in .png (the output is a PNG picture)";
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
    // Whether a file can be made there at all: some folders refuse every
    // new file although they may be written (/proc, /sys), and a current
    // folder that has been deleted still looks like a folder.
    std::string probe = TemporaryName(path);
    const int fd = CreateTemporaryFile(&probe);
    if (fd < 0) {
        *error = "output " + path + ": cannot make a file in " + folder + " (" + std::strerror(errno) + ")";
        return false;
    }
    ::close(fd);
    RemoveTemporaryFile(probe);
    return CheckReplaceable(given, path, error);
}

bool WriteOutput(const std::string& given, const hostemu::Image& image, std::string* error)
{
    if (given == "-") return hostemu::WritePngStream(stdout, "standard output", image, error);
    if (IsFifo(given)) return WriteFifo(given, image, error);
    if (IsSpecialFile(given)) return hostemu::WritePng(given, image, error);
    // Checked again: the file may have changed during the render.
    std::string path;
    if (!FinalFile(given, &path, error) || !CheckReplaceable(given, path, error)) return false;

    std::string temp = TemporaryName(path);
    const int fd = CreateTemporaryFile(&temp);
    if (fd < 0) {
        *error = path + ": cannot write (" + std::strerror(errno) + ")";
        return false;
    }
    TakeModeOf(fd, path);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        *error = path + ": cannot write (" + std::strerror(errno) + ")";
        ::close(fd);
        RemoveTemporaryFile(temp);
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
    if (ok && !RenameTemporaryFile(temp, path)) {
        *error = path + ": cannot write (" + std::strerror(errno) + ")";
        ok = false;
    }
    if (!ok) RemoveTemporaryFile(temp);
    return ok;
}

}  // namespace ombrix_render
