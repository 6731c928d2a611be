// A scratch folder removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace Ombrix::test {

class TempDir {
public:
    TempDir()
    {
        std::random_device device;
        path_ = std::filesystem::temp_directory_path() /
                ("ombrix-grd-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The folder as UTF-8 text, for building paths by string.
    std::string Text() const { return path_.string(); }

    // A path from UTF-8 text. A plain narrow string means the system's code
    // page on Windows, not UTF-8.
    static std::filesystem::path FromUtf8(const std::string& text)
    {
        return std::filesystem::path(std::u8string(text.begin(), text.end()));
    }

    // Writes a file at a path given as text (which may hold backslashes that
    // the file system takes as part of a name).
    static void WriteFile(const std::string& path, const std::string& contents)
    {
        std::ofstream out(FromUtf8(path), std::ios::binary | std::ios::trunc);
        out.write(contents.data(), std::streamsize(contents.size()));
    }

private:
    std::filesystem::path path_;
};

// Sets the process's current folder for one scope.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

}  // namespace Ombrix::test
