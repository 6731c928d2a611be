// Renders a fixed table of cases through the effect host and writes each
// output's pixels to a file, so that the renders of two builds (Linux and
// Windows) can be compared byte for byte.
//
//   ombrix_render_cases PLUGIN_DIR OUT_DIR
//
// Preset files come from the fixture set named by OMBRIX_FIXTURES_DIR; the
// cases that need one are skipped without it, unless CI is set.
//
// Every case renders the built-in sample layer at 8, 16 and 32 bits with 3
// host threads at downsample 2. A case file holds one text line
// "<width> <height> <bytes per pixel> <origin x> <origin y>" and then the
// rows. Exit status 0 only when every case rendered without an error or a
// host problem.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <cstdlib>

#include "hostemu/host.h"
#include "hostemu/sample_layer.h"

using namespace hostemu;

namespace {

struct Setting {
    std::string name;
    std::string value;   // popup item text, number, or a file path under FIXTURES_DIR ("@...")
};

struct Case {
    std::string plugin;
    std::string name;
    std::vector<Setting> settings;
};

const Case kCases[] = {
    {"OmbrixStroke", "default", {}},
    {"OmbrixStroke", "grd",
     {{"Color Type", "Grd File"}, {"Grd File(.grd)", "@grd/my-custom-gradient-3-rgb.grd"}}},
    {"OmbrixDropShadow", "default", {}},
    {"OmbrixGradientOverlay", "default", {}},
    {"OmbrixGradientOverlay", "grd",
     {{"Mode", "Grd File"}, {"Grd File(.grd)", "@grd/my-custom-gradient-3-hsb.grd"}}},
    {"OmbrixGradientOverlay", "lab-grd",
     {{"Mode", "Grd File"}, {"Grd File(.grd)", "@grd/my-custom-gradient-3-lab.grd"}}},
    {"OmbrixPatternOverlay", "default", {}},
    {"OmbrixPatternOverlay", "pat",
     {{"Pattern", "Pat File"}, {"Pat File(.pat)", "@pat/rgb-50x50-packbits-alpha.pat"},
      {"Scale", "200"}, {"Rotation", "15"}}},
};

// The parameter that takes a value under this name (a group may share it).
const ParamInfo* FindValueParam(const Host& host, const std::string& name)
{
    for (const ParamInfo& p : host.params()) {
        const PF_ParamType type = p.def.param_type;
        if (p.name == name && type != PF_Param_GROUP_START && type != PF_Param_GROUP_END) return &p;
    }
    return nullptr;
}

bool MakeValue(const ParamInfo& param, const std::string& text, const std::string& fixtures,
               Value* value, std::string* error)
{
    if (!text.empty() && text[0] == '@') {
        *value = Value::Text(fixtures + "/" + text.substr(1));
        return true;
    }
    if (param.def.param_type == PF_Param_POPUP) {
        for (size_t i = 0; i < param.popup_items.size(); ++i)
            if (param.popup_items[i] == text) {
                *value = Value::Number(double(i + 1));
                return true;
            }
        *error = "no item \"" + text + "\" in \"" + param.name + "\"";
        return false;
    }
    *value = Value::Number(std::stod(text));
    return true;
}

bool WriteRaw(const std::string& path, const Image& image)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << image.width() << ' ' << image.height() << ' ' << PixelSize(image.depth()) << ' '
        << image.origin_x << ' ' << image.origin_y << '\n';
    for (int y = 0; y < image.height(); ++y)
        out.write(static_cast<const char*>(image.row(y)), std::streamsize(image.rowbytes()));
    return bool(out);
}

// One case at one depth; false with a message on any failure.
bool RenderCase(const Case& c, Depth depth, const std::string& plugin_dir,
                const std::string& fixtures, const std::string& out_path, std::string* error)
{
    Host host(HostConfig{3});
    if (!host.Load(plugin_dir + "/" + c.plugin + ".aex", error)) return false;
    auto failed = [&](const char* what, PF_Err err) {
        *error = std::string(what) + " failed with plug-in error " + std::to_string(err) + " " +
                 host.last().message();
        return false;
    };
    if (PF_Err err = host.GlobalSetup()) return failed("global setup", err);
    if (PF_Err err = host.ParamsSetup()) return failed("parameter setup", err);
    Effect& fx = host.NewEffect();
    fx.SetInputLayer(MakeSampleLayer(depth));
    if (PF_Err err = fx.SequenceSetup()) return failed("sequence setup", err);
    for (const Setting& s : c.settings) {
        const ParamInfo* param = FindValueParam(host, s.name);
        if (param == nullptr) {
            *error = "no parameter \"" + s.name + "\"";
            return false;
        }
        Value value;
        if (!MakeValue(*param, s.value, fixtures, &value, error)) return false;
        fx.SetValue(param->index, value);
    }
    if (PF_Err err = fx.UpdateParamsUI()) return failed("update parameters UI", err);
    if (host.pipl().out_flags2 & PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS) {
        if (PF_Err err = fx.QueryDynamicFlags()) return failed("query dynamic flags", err);
    }
    Image out;
    RenderSettings settings;
    settings.depth = depth;
    settings.downsample = 2;
    if (PF_Err err = fx.Render(settings, &out)) return failed("render", err);
    if (PF_Err err = host.Stop()) return failed("set-down", err);
    if (!host.problems().empty()) {
        *error = "host problems: " + host.ProblemText();
        return false;
    }
    if (!WriteRaw(out_path, out)) {
        *error = "cannot write " + out_path;
        return false;
    }
    return true;
}

bool NeedsFixtures(const Case& c)
{
    for (const Setting& s : c.settings)
        if (!s.value.empty() && s.value[0] == '@') return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " PLUGIN_DIR OUT_DIR\n"
                  << "(the preset files come from the fixture set in OMBRIX_FIXTURES_DIR;\n"
                  << " without it the cases that need one are skipped)\n";
        return 2;
    }
    const std::string plugin_dir = argv[1], out_dir = argv[2];
    const char* fixture_env = std::getenv("OMBRIX_FIXTURES_DIR");
    const std::string fixtures = fixture_env ? fixture_env : "";
    int failures = 0;
    for (const Case& c : kCases) {
        for (const auto& [depth, bits] : {std::pair{Depth::k8, 8}, {Depth::k16, 16}, {Depth::k32, 32}}) {
            const std::string name = c.plugin + "-" + c.name + "-" + std::to_string(bits);
            if (fixtures.empty() && NeedsFixtures(c)) {
                if (const char* ci = std::getenv("CI"); ci && *ci) {
                    std::cout << name << ": FAILED: CI needs the fixture set (OMBRIX_FIXTURES_DIR)\n";
                    ++failures;
                    continue;
                }
                std::cout << name << ": skipped, needs the fixture set (OMBRIX_FIXTURES_DIR)\n";
                continue;
            }
            std::string error;
            bool ok = false;
            try {
                ok = RenderCase(c, depth, plugin_dir, fixtures, out_dir + "/" + name + ".raw", &error);
            } catch (const std::exception& e) {
                error = e.what();
            }
            std::cout << name << ": " << (ok ? "rendered" : "FAILED: " + error) << "\n";
            failures += ok ? 0 : 1;
        }
    }
    return failures == 0 ? 0 : 1;
}
