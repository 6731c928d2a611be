// ombrix-render: loads a built plug-in into the effect host, sets its
// parameters and renders a layer through it.
#include <sched.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <set>
#include <thread>

#include "hostemu/host.h"
#include "hostemu/png_io.h"
#include "hostemu/sample_layer.h"
#include "inputs.h"
#include "interrupts.h"
#include "popup_sources.h"
#include "options.h"
#include "output.h"
#include "presets.h"
#include "region.h"

namespace fs = std::filesystem;
using namespace hostemu;

namespace {

constexpr const char* kVersion = "ombrix-render 0.1.0";

enum ExitCode {
    kOk = 0,
    kBadInput = 1,       // the command line or an input file
    kPluginError = 2,    // the plug-in returned an error
    kHostProblem = 3,    // the effect host found leaks, damage or protocol faults
    kWriteFailed = 4,    // the output could not be written
};

constexpr const char* kExitCodes =
    "Exit codes:\n"
    "  0  rendered and written (or the asked-for list or text printed)\n"
    "  1  bad command line or input file (nothing rendered)\n"
    "  2  the plug-in returned an error (printed with its name and number)\n"
    "  3  the effect host found leaks, damaged memory or protocol faults\n"
    "  4  the output could not be written (no partial file is left)\n";

std::vector<fs::path> PluginFolders()
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path dir = self.parent_path();
    return {dir, (dir / ".." / "plugins").lexically_normal()};
}

// An argument with a folder separator or the .aex extension is a path;
// anything else is a plug-in name, looked up beside this command and in
// ../plugins from it (so a folder named like a plug-in in the current
// folder does not hide it). Empty when no plug-in has the name.
std::string FindPlugin(const std::string& arg)
{
    if (arg.find('/') != std::string::npos || fs::path(arg).extension() == ".aex") return arg;
    for (const fs::path& base : PluginFolders()) {
        std::error_code ec;
        if (fs::is_regular_file(base / (arg + ".aex"), ec))
            return (base / (arg + ".aex")).lexically_normal().string();
    }
    return "";
}

std::set<std::string> PluginNames()
{
    std::set<std::string> names;
    for (const fs::path& base : PluginFolders()) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(base, ec))
            if (entry.path().extension() == ".aex") names.insert(entry.path().stem().string());
    }
    return names;
}

std::string FoundPlugins()
{
    const std::set<std::string> names = PluginNames();
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text.empty() ? "(none found beside this command or in ../plugins)" : text;
}

int NoSuchPlugin(const std::string& name)
{
    std::cerr << "error: no plug-in named \"" << name << "\" beside this command or in ../plugins";
    const std::set<std::string> found = PluginNames();
    const std::vector<std::string> near =
        ombrix_render::ClosestNames(std::vector<std::string>(found.begin(), found.end()), name, 3);
    for (size_t i = 0; i < near.size(); ++i) std::cerr << (i == 0 ? "; closest plug-in names: " : ", ") << near[i];
    if (found.empty()) std::cerr << "; no plug-ins found there";
    std::cerr << " (a plug-in file elsewhere is given by its path: ./" << name << ".aex)\n";
    return kBadInput;
}

// The processors this process may run on, as its affinity allows.
int UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

bool SplitAt(const std::string& s, char sep, std::string* a, std::string* b)
{
    const size_t at = s.find(sep);
    if (at == std::string::npos || at == 0) return false;
    *a = s.substr(0, at);
    *b = s.substr(at + 1);
    return true;
}

int ReportProblems(const Host& host)
{
    if (host.problems().empty()) return kOk;
    std::cerr << "host found problems:\n" << host.ProblemText();
    return kHostProblem;
}

const char* PluginErrorName(PF_Err err)
{
    switch (err) {
    case PF_Err_OUT_OF_MEMORY: return "out of memory";
    case PF_Err_INTERNAL_STRUCT_DAMAGED: return "internal structure damaged";
    case PF_Err_INVALID_INDEX: return "invalid index";
    case PF_Err_UNRECOGNIZED_PARAM_TYPE: return "unrecognized parameter type";
    case PF_Err_INVALID_CALLBACK: return "invalid callback";
    case PF_Err_BAD_CALLBACK_PARAM: return "bad callback parameter";
    case PF_Interrupt_CANCEL: return "cancelled";
    default: return "unknown error";
    }
}

int PluginError(const Host& host, const char* what, PF_Err err)
{
    std::cerr << "error: " << what << " failed with plug-in error " << err << " (" << PluginErrorName(err)
              << ")";
    const std::string msg = host.last().message();
    if (!msg.empty()) std::cerr << ": " << msg;
    std::cerr << "\n";
    return kPluginError;
}

// Whole numbers in plain decimal: CLI11 would read "010" as octal and
// refuse "08", so leading zeros and a plus sign are dropped first.
std::string PlainWholeNumber(const std::string& text)
{
    const size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
    std::string t = a == std::string::npos ? "" : text.substr(a, b - a + 1);
    std::string sign;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        if (t[0] == '-') sign = "-";
        t.erase(0, 1);
    }
    const size_t first = t.find_first_not_of('0');
    t = first == std::string::npos ? "0" : t.substr(first);
    return t == "0" ? t : sign + t;
}

}  // namespace

static int Run(int argc, char** argv)
{
    CLI::App app{"Renders a layer through an effect plug-in in the effect host."};
    std::string plugin, input, output, project, region_text;
    int depth_bits = 8, downsample = 1, threads = 0, frames = 1;
    double time = 0;
    std::vector<std::string> sets, keys, layers;
    bool list_params = false, about = false, version = false, verbose = false;
    app.add_option("PLUGIN", plugin, "built plug-in: an .aex path or a plug-in name");
    app.add_option("-i,--input", input,
                   "input layer: a PNG file, or - for standard input (default: the built-in 1280 x 720 "
                   "sample layer)");
    app.add_option("-o,--output", output,
                   "output PNG: a name ending in .png, - for standard output, or a device such as "
                   "/dev/null");
    // Numbers in the plain decimal form only, before their ranges.
    const CLI::Validator whole(
        [](std::string& text) {
            double v;
            if (!ombrix_render::ParseWholeNumber(text, &v)) return "expected a whole number, got " + text;
            text = PlainWholeNumber(text);
            return std::string();
        },
        "", "whole number");
    const CLI::Validator decimal(
        [](std::string& text) {
            double v;
            return ombrix_render::ParseDecimal(text, &v) ? std::string() : "expected a decimal number, got " + text;
        },
        "", "decimal number");
    const CLI::Validator depths(
        [](std::string& text) {
            return text == "8" || text == "16" || text == "32" ? std::string()
                                                               : "expected 8, 16 or 32, got " + text;
        },
        "{8,16,32}", "depth");
    app.add_option("--depth", depth_bits, "pixel depth 8, 16 or 32")
        ->transform(depths)
        ->transform(whole)
        ->capture_default_str();
    const auto one_each = [](CLI::Option* o) {
        return o->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->allow_extra_args(false);
    };
    one_each(app.add_option("--set", sets, "NAME=VALUE: a constant parameter value (repeat for more)"));
    one_each(app.add_option("--key", keys, "NAME@SECONDS=VALUE: a keyframe (repeat for more)"));
    one_each(app.add_option("--layer", layers,
                            "NAME=file.png: a layer parameter's image (- for standard input)"));
    app.add_option("--time", time, "time of the frame in seconds")
        ->check(decimal)
        ->check(CLI::Range(0.0, 3600.0))
        ->capture_default_str();
    app.add_option("--downsample", downsample, "render at 1/N resolution")
        ->transform(whole)
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    app.add_option("--threads", threads,
                   "host iteration threads (0: one per processor this process may use)")
        ->transform(whole)
        ->check(CLI::Range(0, 256))
        ->capture_default_str();
    app.add_option("--region", region_text,
                   "x,y,w,h: render only this rectangle of the layer (pixels of the rendered, "
                   "downsampled layer); the PNG is its size");
    app.add_option("--project", project,
                   "project file with saved values (- for standard input); relative preset paths "
                   "resolve beside it");
    app.add_option("--frames", frames,
                   "render N times and print each smart render's time (needs no -o)")
        ->transform(whole)
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    app.add_flag("--list-params", list_params, "print the registered parameters and exit");
    app.add_flag("--about", about, "print the plug-in's about text and exit");
    app.add_flag("--version", version, "print the version and exit");
    app.add_flag("-v,--verbose", verbose, "say what is rendered (threads, layer, depth) on standard error");
    app.footer(std::string("\nPlug-ins found: ") + FoundPlugins() + "\n\n" + kExitCodes);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return kOk;
    } catch (const CLI::ParseError& e) {
        std::cerr << "error: " << e.what() << "\nRun with --help for usage.\n";
        return kBadInput;
    }
    if (version) {
        std::cout << kVersion << "\n";
        return kOk;
    }
    if (plugin.empty()) {
        std::cerr << "error: no plug-in given. Plug-ins found: " << FoundPlugins()
                  << "\nRun with --help for usage.\n";
        return kBadInput;
    }
    // The range check lets "nan" through (no comparison with it holds).
    if (!std::isfinite(time)) {
        std::cerr << "--time: expected a number of seconds, got " << time << "\n";
        return kBadInput;
    }
    const bool only_info = list_params || about;
    if (output.empty() && !only_info && !app.count("--frames")) {
        std::cerr << "error: no output file: add -o NAME.png (or -o - for standard output); only "
                     "--frames, --list-params and --about need none\n";
        return kBadInput;
    }
    if (!output.empty() && only_info)
        std::cerr << "warning: " << (list_params ? "--list-params" : "--about")
                  << " prints text and renders nothing: " << output << " is not written\n";
    std::string error;
    if (!output.empty() && !only_info && !ombrix_render::CheckOutputPath(output, &error)) {
        std::cerr << "error: " << error << "\n";
        return kBadInput;
    }
    // The picture alone goes to standard output when it is the output.
    std::ostream& report = output == "-" ? std::cerr : std::cout;
    std::FILE* report_file = output == "-" ? stderr : stdout;

    if (threads == 0) threads = UsableProcessors();
    const Depth depth = depth_bits == 8 ? Depth::k8 : depth_bits == 16 ? Depth::k16 : Depth::k32;
    Host host(HostConfig{threads});
    const std::string plugin_path = FindPlugin(plugin);
    if (plugin_path.empty()) return NoSuchPlugin(plugin);
    if (!host.Load(plugin_path, &error)) {
        std::cerr << "error: " << error << "\n";
        return kBadInput;
    }

    if (about) {
        std::string text;
        if (PF_Err err = host.About(&text)) return PluginError(host, "about", err);
        std::replace(text.begin(), text.end(), '\r', '\n');
        report << text << "\n";
        return ReportProblems(host);
    }

    // The input layer first: parameter defaults that depend on its size
    // follow it.
    Image layer;
    if (!input.empty()) {
        if (!ombrix_render::ReadLayerPng(input, depth, &layer, &error, "input")) {
            std::cerr << "error: " << error << "\n";
            return kBadInput;
        }
    } else {
        layer = MakeSampleLayer(depth);
    }
    // The rendered layer's size: 1/N of the layer, at least a pixel.
    const int lw = std::max(layer.width() / downsample, layer.width() > 0 ? 1 : 0);
    const int lh = std::max(layer.height() / downsample, layer.height() > 0 ? 1 : 0);
    ombrix_render::Region region{0, 0, lw, lh};
    const bool has_region = app.count("--region") > 0;
    if (has_region &&
        !ombrix_render::ParseRegion(region_text, lw, lh, &region, &error)) {
        std::cerr << "error: " << error << "\n";
        return kBadInput;
    }
    if (verbose)
        std::cerr << "threads: " << threads << ", layer: " << layer.width() << " x " << layer.height()
                  << ", depth: " << depth_bits << "\n";

    if (PF_Err err = host.GlobalSetup()) return PluginError(host, "global setup", err);
    if (PF_Err err = host.ParamsSetup()) return PluginError(host, "parameter setup", err);
    if (list_params) {
        report << ombrix_render::DescribeParams(host.params(), layer.width(), layer.height());
        host.Stop();
        return ReportProblems(host);
    }
    Effect& fx = host.NewEffect();
    fx.SetInputLayer(std::move(layer));
    if (PF_Err err = fx.SequenceSetup()) return PluginError(host, "sequence setup", err);
    // The project's values first; the command line's --set and --key go over them.
    if (!project.empty()) {
        std::string text;
        const std::string project_name = project == "-" ? "standard input" : project;
        if (!ombrix_render::ReadProjectText(project, &text, &error)) {
            std::cerr << "error: " << error << "\n";
            return kBadInput;
        }
        if (project == "-") {
            // Read once from standard input: loaded from a private copy,
            // with relative preset paths resolving in the current folder.
            std::string temp = (fs::temp_directory_path() / "ombrix-project-XXXXXX").string();
            const int fd = ombrix_render::CreateTemporaryFile(&temp);
            bool loaded = false;
            if (fd >= 0) {
                const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
                ::close(fd);
                loaded = written && host.LoadProject(temp, &error);
                if (!written) error = "cannot copy the project to a temporary file";
                ombrix_render::RemoveTemporaryFile(temp);
            } else {
                error = std::string("cannot make a temporary file: ") + std::strerror(errno);
            }
            if (!loaded) {
                std::cerr << "error: standard input: " << error << "\n";
                return kBadInput;
            }
            project = (fs::current_path() / "-").string();
            host.SetProjectPath(project);
        } else if (!host.LoadProject(project, &error)) {
            std::cerr << "error: " << error << "\n";
            return kBadInput;
        }
        if (host.effect_count() > 1) {
            std::cerr << "error: " << project_name << ": holds " << host.effect_count()
                      << " effect blocks; a render takes the values of one\n";
            return kBadInput;
        }
    }

    // A group may carry the name of a parameter inside it ("Color",
    // "Texture"): the name means the parameter that takes a value.
    auto param_by_name = [&](const std::string& name, int* index) {
        *index = host.FindParam(name);
        for (const ParamInfo& p : host.params()) {
            const PF_ParamType type = p.def.param_type;
            if (p.name == name && type != PF_Param_GROUP_START && type != PF_Param_GROUP_END) {
                *index = p.index;
                break;
            }
        }
        std::string lower = name;
        for (char& c : lower) c = char(std::tolower(uint8_t(c)));
        if (*index == 0 || (*index < 0 && lower == "input")) {
            std::cerr << "error: \"" << name << "\" is the input layer: give it with -i FILE.png\n";
            return false;
        }
        if (*index < 0) {
            std::cerr << "error: the plug-in has no parameter \"" << name << "\"";
            const std::vector<std::string> near = ombrix_render::ClosestNames(host.params(), name, 3);
            for (size_t i = 0; i < near.size(); ++i)
                std::cerr << (i == 0 ? "; closest: \"" : ", \"") << near[i] << "\"";
            std::cerr << " (--list-params shows them all)\n";
        }
        return *index >= 0;
    };
    auto parse = [&](int index, const std::string& text, Value* value) {
        if (ombrix_render::ParseValue(host.params()[size_t(index)], text, depth, value, &error))
            return true;
        std::cerr << "error: " << error << "\n";
        return false;
    };
    std::vector<std::pair<std::string, bool>> all_sets;   // text, is a --layer
    std::set<int> set_by_command;
    for (const std::string& s : sets) all_sets.push_back({s, false});
    for (const std::string& s : layers) all_sets.push_back({s, true});
    for (const auto& [s, is_layer] : all_sets) {
        std::string name, text;
        int index;
        Value value;
        if (!SplitAt(s, '=', &name, &text)) {
            std::cerr << "error: expected NAME=VALUE, got \"" << s << "\"\n";
            return kBadInput;
        }
        if (!param_by_name(name, &index)) return kBadInput;
        if (is_layer && host.params()[size_t(index)].def.param_type != PF_Param_LAYER) {
            std::cerr << "error: parameter \"" << name << "\" is not a layer\n";
            return kBadInput;
        }
        if (!parse(index, text, &value)) return kBadInput;
        fx.SetValue(index, value);
        set_by_command.insert(index);
    }
    for (const std::string& k : keys) {
        std::string name, rest, when, text;
        int index;
        double seconds = 0;
        Value value;
        if (!SplitAt(k, '@', &name, &rest) || !SplitAt(rest, '=', &when, &text)) {
            std::cerr << "error: expected NAME@SECONDS=VALUE, got \"" << k << "\"\n";
            return kBadInput;
        }
        if (!ombrix_render::ParseDecimal(when, &seconds)) {
            std::cerr << "error: bad keyframe time \"" << when << "\": expected a decimal number of seconds\n";
            return kBadInput;
        }
        if (!param_by_name(name, &index)) return kBadInput;
        // Files and layers have one value for the whole render.
        const PF_ParamType type = host.params()[size_t(index)].def.param_type;
        if (type == PF_Param_ARBITRARY_DATA || type == PF_Param_LAYER) {
            std::cerr << "error: --key \"" << k << "\": parameter \"" << name << "\" is a "
                      << (type == PF_Param_LAYER ? "layer" : "file path")
                      << " and takes no keyframes; give it with "
                      << (type == PF_Param_LAYER ? "--layer" : "--set") << "\n";
            return kBadInput;
        }
        if (set_by_command.count(index)) {
            std::cerr << "error: --key \"" << k << "\" and --set both give \"" << name
                      << "\" a value; a parameter with keyframes takes its values from them: give one or "
                         "the other\n";
            return kBadInput;
        }
        if (!parse(index, text, &value)) return kBadInput;
        fx.SetKeyframe(index, seconds, value);
    }

    // A preset file the plug-in cannot use draws nothing and is no error
    // to it; say so here, before the render.
    const std::set<int> unused = ombrix_render::WarnAboutPopupSources(host, fx, time, std::cerr);
    ombrix_render::WarnAboutPresetFiles(host, fx, time, unused, std::cerr);

    // As the host does after values change: the plug-in updates its
    // interface and says whether it reads other times.
    if (PF_Err err = fx.UpdateParamsUI()) return PluginError(host, "update parameters UI", err);
    if (host.pipl().out_flags2 & PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS) {
        if (PF_Err err = fx.QueryDynamicFlags()) return PluginError(host, "query dynamic flags", err);
    }

    Image out;
    RenderSettings settings;
    settings.depth = depth;
    settings.time = time;
    settings.downsample = downsample;
    if (has_region) {
        settings.request = PF_LRect{region.x, region.y, region.x + region.width,
                                    region.y + region.height};
        settings.output_is_request = true;
    }
    for (int i = 0; i < frames; ++i) {
        RenderInfo info;
        if (PF_Err err = fx.Render(settings, &out, &info)) return PluginError(host, "render", err);
        if (frames > 1 || app.count("--frames"))
            std::fprintf(report_file, "frame %d: %.3f ms\n", i, info.smart_render_ms);
    }
    std::fflush(report_file);
    if (!output.empty()) {
        if (!ombrix_render::WriteOutput(output, ombrix_render::CropToRegion(out, region), &error)) {
            std::cerr << "error: " << error << "\n";
            host.Stop();
            return kWriteFailed;
        }
    }
    if (PF_Err err = host.Stop()) return PluginError(host, "set-down", err);
    return ReportProblems(host);
}

int main(int argc, char** argv)
{
    // An image too large for memory, or a read the library reports by
    // throwing, ends with a message rather than an abort.
    ombrix_render::RemoveTemporaryFilesOnInterrupt();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "error: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
    }
    return kBadInput;
}
