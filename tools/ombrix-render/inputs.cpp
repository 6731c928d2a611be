/*
 * Reads the command's inputs after checking that each path is "-" or a readable regular file. A
 * PNG layer goes to the host's decoder, from a file or as a stream from standard input. A
 * project's text is read with a cap on its total size and on each line's length. Standard input
 * serves one input at most and is refused when it is a terminal. A flag, set through
 * SayIgnoredColourChunks, decides whether a PNG's colour chunks are named on standard error.
 */
#include "inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "hostemu/png_io.h"

namespace ombrix_render {

namespace {

// Set by the first successful TakeStdin and never cleared, so a second "-" in the same run is
// refused.
bool g_stdin_taken = false;
bool g_say_colour_chunks = false;

std::string Bytes(uint64_t n)
{
    // Only whole mebibytes print as such: 16777216 gives "16 MiB", while 16777217 gives "16777217
    // bytes".
    if (n >= (uint64_t(1) << 20) && n % (uint64_t(1) << 20) == 0) return std::to_string(n >> 20) + " MiB";
    return std::to_string(n) + " bytes";
}

// Reads from a descriptor until its end; false with a message when it
// holds more than LIMIT bytes, or on a read error. Room for LIMIT bytes is
// reserved at once: the system gives its pages only as bytes arrive, and
// the buffer is never copied to grow, so the memory taken stays that of
// the bytes read.
bool ReadAtMost(int fd, uint64_t limit, const std::string& name, std::string* bytes, std::string* error)
{
    bytes->reserve(size_t(limit));
    char buf[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got == 0) return true;
        // A read interrupted by a signal is tried again; any other error ends the read with the
        // system's text for errno.
        if (got < 0) {
            if (errno == EINTR) continue;
            *error = name + ": cannot read (" + std::strerror(errno) + ")";
            return false;
        }
        // The check comes before the append, so exactly LIMIT bytes are accepted, while one byte
        // more is refused without being stored.
        if (bytes->size() + size_t(got) > limit) {
            *error = name + ": more than " + Bytes(limit) + ", the most read from it";
            return false;
        }
        bytes->append(buf, size_t(got));
    }
}

bool TakeStdin(const std::string& what, std::string* error)
{
    if (g_stdin_taken) {
        *error = what + ": standard input (-) is already taken by another input";
        return false;
    }
    // Nobody types a picture or a project: waiting for one would only look
    // like a hang.
    if (::isatty(STDIN_FILENO)) {
        *error = what + ": standard input (-) is a terminal; redirect a file into it (< FILE) or pipe "
                        "one in (another-program | ombrix-render ...), or give the file's name";
        return false;
    }
    g_stdin_taken = true;
    return true;
}

}  // namespace

void SayIgnoredColourChunks(bool say) { g_say_colour_chunks = say; }

bool CheckInputPath(const std::string& path, const std::string& what, std::string* error)
{
    if (path == "-") return true;
    struct stat st{};
    // stat follows symbolic links, so a link to a regular file passes the checks below.
    if (::stat(path.c_str(), &st) != 0) {
        *error = what + " " + path + ": cannot open (" + std::strerror(errno) + ")";
        return false;
    }
    // Folders are tested before the general non-regular case so that they get a message of their
    // own.
    if (S_ISDIR(st.st_mode)) {
        *error = what + " " + path + ": is a folder; expected a file (or - for standard input)";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = what + " " + path +
                 ": is not a regular file (a pipe or device); give a file, or - to read standard input";
        return false;
    }
    // access checks read permission for the real user, after the type checks have passed.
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
    std::string warning;
    std::vector<std::string> colour_chunks;
    if (path != "-") {
        if (!hostemu::ReadPng(path, depth, image, error, &warning, &colour_chunks)) return false;
    } else {
        if (!TakeStdin(what, error)) return false;
        // Read as the decoder asks, chunk by chunk: anything that is not a
        // PNG is refused where it stops being one, without reading on.
        if (!hostemu::ReadPngStream(stdin, kMaxStdinPngBytes, "standard input", depth, image, error, &warning,
                                    &colour_chunks))
            return false;
    }
    // The decoder's warning, such as image data left unread past the last row, is printed but does
    // not fail the read.
    if (!warning.empty()) std::cerr << "warning: " << what << " " << warning << "\n";
    if (g_say_colour_chunks && !colour_chunks.empty()) {
        std::string names;
        for (const std::string& chunk : colour_chunks) names += (names.empty() ? "" : ", ") + chunk;
        std::cerr << what << " " << (path == "-" ? "standard input" : path) << ": its colour chunks (" << names
                  << ") are ignored: the pixels are taken as stored, and the output PNG has no colour chunk\n";
    }
    return true;
}

bool ReadProjectText(const std::string& path, std::string* text, std::string* error)
{
    if (!CheckInputPath(path, "project", error)) return false;
    const std::string name = path == "-" ? "standard input" : path;
    int fd = STDIN_FILENO;
    if (path != "-") {
        // O_CLOEXEC keeps the descriptor from passing into any program this process starts.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st{};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            *error = name + ": cannot open (" + std::strerror(errno) + ")";
            if (fd >= 0) ::close(fd);
            return false;
        }
        // A regular file's stated size is refused before any byte is read; ReadAtMost still
        // applies the same limit to what is actually read.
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
    // Standard input is left open; only a descriptor opened here is closed, whether or not the
    // read succeeded.
    if (fd != STDIN_FILENO) ::close(fd);
    if (!read) return false;
    size_t start = 0, line = 1;
    while (start <= text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        // A line's length leaves out its newline, so a line of exactly kMaxProjectLine bytes is
        // accepted.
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
