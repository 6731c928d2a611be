// ombrix-render: loads a built plug-in into the effect host, sets its
// parameters and renders a layer through it.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>

#include "hostemu/host.h"
#include "hostemu/png_io.h"
#include "hostemu/sample_layer.h"
#include "options.h"

namespace fs = std::filesystem;
using namespace hostemu;

namespace {

enum ExitCode { kOk = 0, kBadInput = 1, kPluginError = 2, kHostProblem = 3 };

// A path as given, or a plug-in name looked up beside this command and in
// ../plugins from it.
std::string FindPlugin(const std::string& arg)
{
    if (fs::exists(arg)) return arg;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return arg;
    const fs::path dir = self.parent_path();
    for (const fs::path& base : {dir, dir / ".." / "plugins"}) {
        for (const std::string& name : {arg, arg + ".aex"}) {
            if (fs::exists(base / name)) return (base / name).lexically_normal().string();
        }
    }
    return arg;
}

bool SplitAt(const std::string& s, char sep, std::string* a, std::string* b)
{
    const size_t at = s.find(sep);
    if (at == std::string::npos || at == 0) return false;
    *a = s.substr(0, at);
    *b = s.substr(at + 1);
    return true;
}

// The part of the output over the layer's own box, as a layer-sized image.
Image CropToLayer(const Image& out, int width, int height)
{
    Image layer(width, height, out.depth());
    const size_t ps = PixelSize(out.depth());
    for (int y = 0; y < height; ++y) {
        const int sy = y - out.origin_y;
        if (sy < 0 || sy >= out.height()) continue;
        const int x0 = std::max(0, out.origin_x), x1 = std::min(width, out.origin_x + out.width());
        if (x1 <= x0) continue;
        std::memcpy(static_cast<uint8_t*>(layer.row(y)) + size_t(x0) * ps,
                    static_cast<const uint8_t*>(out.row(sy)) + size_t(x0 - out.origin_x) * ps,
                    size_t(x1 - x0) * ps);
    }
    return layer;
}

int ReportProblems(const Host& host)
{
    if (host.problems().empty()) return kOk;
    std::cerr << "host found problems:\n" << host.ProblemText();
    return kHostProblem;
}

int PluginError(const Host& host, const char* what, PF_Err err)
{
    std::cerr << "error: " << what << " failed with plug-in error " << err;
    const std::string msg = host.last().message();
    if (!msg.empty()) std::cerr << ": " << msg;
    std::cerr << "\n";
    return kPluginError;
}

}  // namespace

static int Run(int argc, char** argv)
{
    CLI::App app{"Renders a layer through an effect plug-in in the effect host."};
    std::string plugin, input, output, project;
    int depth_bits = 8, downsample = 1, threads = 0, frames = 1;
    double time = 0;
    std::vector<std::string> sets, keys, layers;
    bool list_params = false, about = false;
    app.add_option("PLUGIN", plugin, "built plug-in (.aex path or plug-in name)")->required();
    app.add_option("-i,--input", input, "input layer PNG (default: the built-in sample layer)");
    app.add_option("-o,--output", output, "output PNG");
    app.add_option("--depth", depth_bits, "pixel depth 8, 16 or 32")->check(CLI::IsMember({8, 16, 32}));
    app.add_option("--set", sets, "NAME=VALUE: a constant parameter value");
    app.add_option("--key", keys, "NAME@SECONDS=VALUE: a keyframe");
    app.add_option("--layer", layers, "NAME=file.png: a layer parameter's image");
    app.add_option("--time", time, "time of the frame in seconds")->check(CLI::Range(0.0, 3600.0));
    app.add_option("--downsample", downsample, "render at 1/N resolution")->check(CLI::Range(1, 64));
    app.add_option("--threads", threads, "host iteration threads (0: processors)")->check(CLI::Range(0, 256));
    app.add_option("--project", project,
                   "project file to load (values; its folder is where relative preset paths resolve)");
    app.add_option("--frames", frames, "render N times and print each smart render's time")
        ->check(CLI::Range(1, 100000));
    app.add_flag("--list-params", list_params, "print the registered parameters");
    app.add_flag("--about", about, "print the about text");
    CLI11_PARSE(app, argc, argv);
    // The range check lets "nan" through (no comparison with it holds).
    if (!std::isfinite(time)) {
        std::cerr << "--time: expected a number of seconds, got " << time << "\n";
        return kBadInput;
    }

    const Depth depth = depth_bits == 8 ? Depth::k8 : depth_bits == 16 ? Depth::k16 : Depth::k32;
    Host host(HostConfig{threads});
    std::string error;
    if (!host.Load(FindPlugin(plugin), &error)) {
        std::cerr << "error: " << error << "\n";
        return kBadInput;
    }

    if (about) {
        std::string text;
        if (PF_Err err = host.About(&text)) return PluginError(host, "about", err);
        std::replace(text.begin(), text.end(), '\r', '\n');
        std::cout << text << "\n";
        return ReportProblems(host);
    }

    // The input layer first: parameter defaults that depend on its size
    // follow it.
    Image layer;
    if (!input.empty()) {
        if (!ReadPng(input, depth, &layer, &error)) {
            std::cerr << "error: " << error << "\n";
            return kBadInput;
        }
    } else {
        layer = MakeSampleLayer(depth);
    }

    if (PF_Err err = host.GlobalSetup()) return PluginError(host, "global setup", err);
    if (PF_Err err = host.ParamsSetup()) return PluginError(host, "parameter setup", err);
    if (list_params) {
        std::cout << ombrix_render::DescribeParams(host.params());
        host.Stop();
        return ReportProblems(host);
    }
    Effect& fx = host.NewEffect();
    fx.SetInputLayer(std::move(layer));
    if (PF_Err err = fx.SequenceSetup()) return PluginError(host, "sequence setup", err);
    // The project's values first; the command line's --set and --key go over them.
    if (!project.empty() && !host.LoadProject(project, &error)) {
        std::cerr << "error: " << error << "\n";
        return kBadInput;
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
        if (*index < 0) std::cerr << "error: the plug-in has no parameter \"" << name << "\"\n";
        return *index >= 0;
    };
    auto parse = [&](int index, const std::string& text, Value* value) {
        if (ombrix_render::ParseValue(host.params()[size_t(index)], text, depth, value, &error))
            return true;
        std::cerr << "error: " << error << "\n";
        return false;
    };
    std::vector<std::pair<std::string, bool>> all_sets;   // text, is a --layer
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
        try {
            size_t used = 0;
            seconds = std::stod(when, &used);
            if (used != when.size() || !std::isfinite(seconds)) throw std::invalid_argument(when);
        } catch (const std::exception&) {
            std::cerr << "error: bad keyframe time \"" << when << "\"\n";
            return kBadInput;
        }
        if (!param_by_name(name, &index) || !parse(index, text, &value)) return kBadInput;
        fx.SetKeyframe(index, seconds, value);
    }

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
    for (int i = 0; i < frames; ++i) {
        RenderInfo info;
        if (PF_Err err = fx.Render(settings, &out, &info)) return PluginError(host, "render", err);
        if (frames > 1 || app.count("--frames"))
            std::printf("frame %d: %.3f ms\n", i, info.smart_render_ms);
    }
    std::fflush(stdout);
    if (!output.empty()) {
        const int lw = std::max(fx.input_layer().width() / downsample, fx.input_layer().width() > 0 ? 1 : 0);
        const int lh = std::max(fx.input_layer().height() / downsample, fx.input_layer().height() > 0 ? 1 : 0);
        if (!WritePng(output, CropToLayer(out, lw, lh), &error)) {
            std::cerr << "error: " << error << "\n";
            return kBadInput;
        }
    }
    if (PF_Err err = host.Stop()) return PluginError(host, "set-down", err);
    return ReportProblems(host);
}

int main(int argc, char** argv)
{
    // An image too large for memory, or a read the library reports by
    // throwing, ends with a message rather than an abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "error: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
    }
    return kBadInput;
}
