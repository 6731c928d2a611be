// The render command run in a child process in a folder of its own, for
// the tests of what it says on standard error: its exit status, standard
// output and standard error, and small pictures to give it.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "hostemu/image.h"
#include "hostemu/png_io.h"

namespace render_warnings {

namespace fs = std::filesystem;

struct Result {
    int status = -1;   // exit status; -1 when the child did not exit normally
    std::string out, err;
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

class RenderWarningsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device device;
        dir = fs::temp_directory_path() /
              ("ombrix-render-warnings-" + std::to_string(device()) + std::to_string(device()));
        fs::create_directories(dir / "io");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Runs ombrix-render with ARGS in the test's folder, STDIN_BYTES on its
    // standard input; the child dies after a minute rather than hang.
    Result Run(const std::vector<std::string>& args, const std::string& stdin_bytes = "")
    {
        const fs::path in = dir / "io" / "stdin", out = dir / "io" / "stdout", err = dir / "io" / "stderr";
        WriteAll(in, stdin_bytes);
        std::vector<std::string> argv_text = {OMBRIX_RENDER};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(open(in.c_str(), O_RDONLY), 0);
            dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            if (chdir(dir.c_str()) != 0) _exit(126);
            alarm(60);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        Result r;
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        r.out = ReadAll(out);
        r.err = ReadAll(err);
        return r;
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Writes IMAGE as the PNG NAME in the test's folder.
    std::string WritePicture(const std::string& name, const hostemu::Image& image)
    {
        std::string error;
        EXPECT_TRUE(hostemu::WritePng(Path(name), image, &error)) << error;
        return Path(name);
    }

    // A picture read back at DEPTH (empty when it cannot be read).
    hostemu::Image ReadPicture(const std::string& name, hostemu::Depth depth = hostemu::Depth::k8)
    {
        hostemu::Image image;
        std::string error;
        if (!hostemu::ReadPng(Path(name), depth, &image, &error)) ADD_FAILURE() << name << ": " << error;
        return image;
    }

    fs::path dir;
};

// A W x H picture: transparent, with an opaque block of colours from
// (X0, Y0) to (X1, Y1), right and bottom exclusive.
inline hostemu::Image BlockPicture(int width, int height, int x0, int y0, int x1, int y1)
{
    hostemu::Image image(width, height, hostemu::Depth::k8);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            image.at<PF_Pixel8>(x, y) = PF_Pixel8{255, uint8_t(40 + x * 5), uint8_t(90 + y * 3), 160};
    return image;
}

// A picture opaque to its edges, as every RGB photo or screenshot is.
inline hostemu::Image OpaquePicture(int width, int height) { return BlockPicture(width, height, 0, 0, width, height); }

}  // namespace render_warnings
