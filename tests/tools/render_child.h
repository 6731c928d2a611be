// ombrix-render run as a user runs it, in a child process: its own folder,
// standard input and output, every signal at its default action, and its
// exit status, output and messages read back.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "hostemu/image.h"
#include "hostemu/png_io.h"

namespace render_child {

namespace fs = std::filesystem;

struct Result {
    int status = -1;   // exit status; -1 when the child did not exit normally
    int signal = 0;    // the signal that ended the child, if one did
    std::string out, err;
};

struct Options {
    std::string stdin_bytes;
    std::optional<std::string> stdout_path;   // a file or FIFO written instead of the captured output
    std::vector<int> ignored;                 // signals the child starts with ignored (as under nohup)
};

inline std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The names in a folder, read while files come and go.
inline std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class RenderChildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device device;
        dir = fs::temp_directory_path() /
              ("ombrix-render-child-" + std::to_string(device()) + std::to_string(device()));
        io = fs::temp_directory_path() / (dir.filename().string() + "-io");
        fs::create_directories(dir);
        fs::create_directories(io);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        fs::remove_all(io, ignored);
    }

    // Starts ombrix-render with ARGS in the test's folder; the child dies
    // after a minute rather than hang the suite.
    pid_t Start(const std::vector<std::string>& args, const Options& options = {})
    {
        WriteAll(io / "stdin", options.stdin_bytes);
        std::vector<std::string> argv_text = {OMBRIX_RENDER};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string in = (io / "stdin").string(), err = (io / "stderr").string();
        const std::string out = options.stdout_path ? *options.stdout_path : (io / "stdout").string();
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd_in = open(in.c_str(), O_RDONLY);
            const int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd_in, 0);
            dup2(fd_out, 1);
            dup2(fd_err, 2);
            // Whatever the test runs under: every signal at its default
            // action and none blocked, but for those asked to be ignored.
            for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
            for (int sig : options.ignored) signal(sig, SIG_IGN);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            // A signal that dumps core leaves no core file.
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            if (chdir(dir.c_str()) != 0) _exit(126);
            alarm(60);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }

    Result Finish(pid_t pid)
    {
        Result r;
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        r.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
        r.out = ReadAll(io / "stdout");
        r.err = ReadAll(io / "stderr");
        return r;
    }

    Result Run(const std::vector<std::string>& args, const Options& options = {})
    {
        return Finish(Start(args, options));
    }

    // The messages written so far by a running child.
    std::string ErrSoFar() const { return ReadAll(io / "stderr"); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // A PNG written through the effect host's writer, with a soft gradient
    // of colours and alpha.
    std::string Png(const std::string& name, int width, int height)
    {
        hostemu::Image image(width, height, hostemu::Depth::k8);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.at<PF_Pixel8>(x, y) = PF_Pixel8{uint8_t(x + y < width ? 255 : 90), uint8_t(x * 7),
                                                      uint8_t(y * 13), 200};
        std::string error;
        EXPECT_TRUE(hostemu::WritePng(Path(name), image, &error)) << error;
        return Path(name);
    }

    fs::path dir;   // the child's current folder
    fs::path io;    // its standard input, output and error, kept apart
};

}  // namespace render_child
