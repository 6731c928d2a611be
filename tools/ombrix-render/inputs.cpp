#include "inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "hostemu/png_io.h"

namespace ombrix_render {

namespace {

bool g_stdin_taken = false;

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::string Bytes(uint64_t n)
{
    if (n >= (uint64_t(1) << 20) && n % (uint64_t(1) << 20) == 0) return std::to_string(n >> 20) + " MiB";
    return std::to_string(n) + " bytes";
}

// Reads from a descriptor until its end or until BYTES holds STOP_AT
// bytes; false with a message when it would hold more than LIMIT, or on a
// read error. Room for LIMIT bytes is reserved at once: the system gives
// its pages only as bytes arrive, and the buffer is never copied to grow,
// so the memory taken stays that of the bytes read.
bool ReadAtMost(int fd, uint64_t limit, const std::string& name, std::string* bytes, std::string* error,
                uint64_t stop_at = UINT64_MAX)
{
    if (stop_at > limit) bytes->reserve(size_t(limit));
    char buf[1 << 16];
    while (bytes->size() < stop_at) {
        const size_t want = size_t(std::min<uint64_t>(sizeof buf, stop_at - bytes->size()));
        const ssize_t got = ::read(fd, buf, want);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            *error = name + ": cannot read (" + std::strerror(errno) + ")";
            return false;
        }
        const uint64_t needed = bytes->size() + size_t(got);
        if (needed > limit) {
            *error = name + ": more than " + Bytes(limit) + ", the most read from it";
            return false;
        }
        bytes->append(buf, size_t(got));
    }
    return true;
}

bool TakeStdin(const std::string& what, std::string* error)
{
    if (g_stdin_taken) {
        *error = what + ": standard input (-) is already taken by another input";
        return false;
    }
    g_stdin_taken = true;
    return true;
}

}  // namespace

bool CheckInputPath(const std::string& path, const std::string& what, std::string* error)
{
    if (path == "-") return true;
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        *error = what + " " + path + ": cannot open (" + std::strerror(errno) + ")";
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *error = what + " " + path + ": is a folder; expected a file (or - for standard input)";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = what + " " + path +
                 ": is not a regular file (a pipe or device); give a file, or - to read standard input";
        return false;
    }
    if (::access(path.c_str(), R_OK) != 0) {
        *error = what + " " + path + ": cannot open (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

bool ReadLayerPng(const std::string& path, hostemu::Depth depth, hostemu::Image* image,
                  std::string* error, const std::string& what)
{
    if (!CheckInputPath(path, what, error)) return false;
    if (path != "-") return hostemu::ReadPng(path, depth, image, error);
    if (!TakeStdin(what, error)) return false;
    // The signature first: anything else is refused without reading on.
    std::string bytes;
    if (!ReadAtMost(STDIN_FILENO, kMaxStdinPngBytes, "standard input", &bytes, error, kPngSignature.size()))
        return false;
    if (bytes != kPngSignature) {
        *error = "standard input: not a PNG file";
        return false;
    }
    if (!ReadAtMost(STDIN_FILENO, kMaxStdinPngBytes, "standard input", &bytes, error)) return false;
    return hostemu::ReadPngBytes(bytes, "standard input", depth, image, error);
}

bool ReadProjectText(const std::string& path, std::string* text, std::string* error)
{
    if (!CheckInputPath(path, "project", error)) return false;
    const std::string name = path == "-" ? "standard input" : path;
    int fd = STDIN_FILENO;
    if (path != "-") {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st{};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            *error = name + ": cannot open (" + std::strerror(errno) + ")";
            if (fd >= 0) ::close(fd);
            return false;
        }
        if (uint64_t(st.st_size) > kMaxProjectBytes) {
            *error = name + ": " + Bytes(uint64_t(st.st_size)) + " is more than a project file may hold (" +
                     Bytes(kMaxProjectBytes) + ")";
            ::close(fd);
            return false;
        }
    } else if (!TakeStdin("project", error)) {
        return false;
    }
    text->clear();
    const bool read = ReadAtMost(fd, kMaxProjectBytes, name, text, error);
    if (fd != STDIN_FILENO) ::close(fd);
    if (!read) return false;
    size_t start = 0, line = 1;
    while (start <= text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        if (end - start > kMaxProjectLine) {
            *error = name + ": line " + std::to_string(line) + " is longer than " + Bytes(kMaxProjectLine) +
                     ", the longest a project line may be";
            return false;
        }
        start = end + 1;
        ++line;
    }
    return true;
}

}  // namespace ombrix_render
