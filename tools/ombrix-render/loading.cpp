/*
 * Prepares a render's inputs, each step returning an empty Outcome to go on or an exit code after
 * printing its message. First the plug-in is found and loaded into the host. Then the input layer
 * is read, or a sample one made, and the region is set against its downsampled size. Last, an
 * optional project's values are loaded. A project from standard input is read once, written to a
 * listed temporary file, loaded from there and removed.
 */
#include "loading.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <utility>

#include "hostemu/sample_layer.h"
#include "inputs.h"
#include "interrupts.h"
#include "plugins.h"

namespace ombrix_render {

namespace {

namespace fs = std::filesystem;

// A project read once from standard input, loaded from a private copy.
bool LoadProjectText(hostemu::Host& host, const std::string& text, std::string* error)
{
    std::string temp = (fs::temp_directory_path() / "ombrix-project-XXXXXX").string();
    // mkstemp replaces the trailing XXXXXX in place, so temp then holds the real file name.
    const int fd = CreateTemporaryFile(&temp);
    if (fd < 0) {
        *error = std::string("cannot make a temporary file: ") + std::strerror(errno);
        return false;
    }
    // A single write must take all of the text; a partial write counts as a failure.
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    const bool loaded = written && host.LoadProject(temp, error);
    // When the write fails, LoadProject is never called, so the message is set here.
    if (!written) *error = "cannot copy the project to a temporary file";
    // The message names the file read; the user gave standard input.
    if (error->rfind(temp + ": ", 0) == 0) error->erase(0, temp.size() + 2);
    // The copy is removed whether the load succeeded or not.
    RemoveTemporaryFile(temp);
    return loaded;
}

// Whether a project's text has an "effect" line, which the host's reader
// has already found well formed.
bool HoldsAnEffect(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const size_t word = text.find_first_not_of(" \t", start);
        // A match needs "effect" as the line's first word, followed by the line's end, a space, a
        // tab or a carriage return, so "effects" does not count. The check word < end rejects a
        // search that ran past blank lines into a later one.
        if (word < end && text.compare(word, 6, "effect") == 0 &&
            (word + 6 == end || std::string(" \t\r").find(text[word + 6]) != std::string::npos))
            return true;
        start = end + 1;
    }
    return false;
}

// The line a project's message is about ("p.omp: line 4: ..."); 0 when
// it names none.
size_t LineOfMessage(const std::string& error)
{
    size_t at = error.rfind("line ", 0) == 0 ? 0 : error.find(": line ");
    if (at == std::string::npos) return 0;
    if (at != 0) at += 2;
    return size_t(std::strtoul(error.c_str() + at + 5, nullptr, 10));
}

// For a project refused at one of its value lines (a parameter's index or
// value it cannot use): where the indexes and values are shown.
std::string ValueLineHint(const std::string& text, const std::string& error, const std::string& plugin)
{
    const size_t line = LineOfMessage(error);
    size_t start = 0;
    // Steps to the start of line N by finding N-1 newlines; a line past the text's end gives no
    // hint.
    for (size_t n = 1; n < line && start != std::string::npos; ++n) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (line == 0 || start == std::string::npos) return "";
    const size_t word = text.find_first_not_of(" \t", start);
    const std::string first =
        word == std::string::npos ? "" : text.substr(word, text.find_first_of(" \t\r\n", word) - word);
    // Only lines whose first word is "set" or "key" get the hint.
    if (first != "set" && first != "key") return "";
    return "Run ombrix-render " + plugin + " --list-params for each parameter's index and the values it takes.\n";
}

}  // namespace

Outcome LoadPlugin(const CommandLine& command, hostemu::Host& host)
{
    const std::string plugin_path = FindPlugin(command.plugin);
    if (plugin_path.empty()) return NoSuchPlugin(command.plugin);
    std::string error;
    if (!host.Load(plugin_path, &error)) {
        std::cerr << "error: " << error << "\n";
        return kBadInput;
    }
    return std::nullopt;
}

Outcome LoadInputLayer(const CommandLine& command, hostemu::Image* layer, Region* region)
{
    std::string error;
    if (!command.input.empty()) {
        if (!ReadLayerPng(command.input, command.depth, layer, &error, "input")) {
            std::cerr << "error: " << error << "\n";
            return kBadInput;
        }
    } else {
        *layer = hostemu::MakeSampleLayer(command.depth);
    }
    // The rendered layer's size: each axis reduced by its factor, at least a pixel.
    const int lw = hostemu::DownsampledExtent(layer->width(), command.downsample.x);
    const int lh = hostemu::DownsampledExtent(layer->height(), command.downsample.y);
    *region = Region{0, 0, lw, lh};
    if (command.region_given && !ParseRegion(command.region_text, lw, lh, region, &error)) {
        std::cerr << "error: " << error << "\n";
        return kBadInput;
    }
    if (command.verbose)
        std::cerr << "threads: " << command.threads << ", layer: " << layer->width() << " x "
                  << layer->height() << ", depth: " << command.depth_bits << "\n";
    return std::nullopt;
}

Outcome LoadProjectValues(const CommandLine& command, hostemu::Host& host, std::string* project_text)
{
    if (command.project.empty()) return std::nullopt;
    const bool from_stdin = command.project == "-";
    const std::string project_name = from_stdin ? "standard input" : command.project;
    std::string text, error;
    if (!ReadProjectText(command.project, &text, &error)) {
        std::cerr << "error: " << error << "\n";
        return kBadInput;
    }
    if (from_stdin) {
        if (!LoadProjectText(host, text, &error)) {
            std::cerr << "error: standard input: " << error << "\n" << ValueLineHint(text, error, command.plugin);
            return kBadInput;
        }
        // Relative preset paths resolve in the current folder.
        host.SetProjectPath((fs::current_path() / "-").string());
    } else if (!host.LoadProject(command.project, &error)) {
        std::cerr << "error: " << error << "\n" << ValueLineHint(text, error, command.plugin);
        return kBadInput;
    }
    // The project is refused when it holds several effect blocks, since one render can take the
    // values of only one.
    if (host.effect_count() > 1) {
        std::cerr << "error: " << project_name << ": holds " << host.effect_count()
                  << " effect blocks; a render takes the values of one\n";
        return kBadInput;
    }
    // A project without an effect line is not refused; the render goes on with the plug-in's
    // defaults after a warning.
    if (!HoldsAnEffect(text))
        std::cerr << "warning: " << project_name << ": holds no effect block, so no values: the plug-in's "
                  << "defaults are rendered (values go between the lines \"effect\" and \"end\")\n";
    *project_text = std::move(text);
    return std::nullopt;
}

}  // namespace ombrix_render
