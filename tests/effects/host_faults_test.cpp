// Every plug-in driven through whole runs (setup, an arbitrary-data round
// trip, an interface update, the file-path row's events, a render, set-down)
// while the effect host fails one call: the Nth call of one kind, for every N
// a clean run reaches, at 8, 16 and 32 bits. The command that met the failure
// answers the kind's code, never success; nothing is left behind; and the run
// taken up again from that command renders the clean run's picture byte for
// byte, so that no value was lost or changed on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gradients/grd_builder.h"
#include "gradients/temp_dir.h"
#include "hostemu/host.h"
#include "param_by_name.h"
#include "hostemu/library.h"
#include "pat_writer.h"

namespace Ombrix {
namespace {

using hostemu::Depth;
using hostemu::FaultKind;
using hostemu::Host;
using hostemu::Image;
using hostemu::Value;

// Small pictures: every call site is reached at any size, and thousands of
// runs must stay quick.
Image Picture(int width, int height, int seed)
{
    Image img(width, height, Depth::k8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int d = std::max(std::abs(2 * x - width + 1), std::abs(2 * y - height + 1));
            const uint8_t a = d < width / 2 ? 255 : d < width - 4 ? 120 : 0;
            img.at<PF_Pixel8>(x, y) = PF_Pixel8{a, uint8_t(11 * x + seed), uint8_t(200 - 9 * y),
                                                uint8_t(40 * seed)};
        }
    return img;
}

enum class Preset { kNone, kGrd, kPat };

// One setting: parameters by name (a popup by its item number), layer
// parameters given pictures, and the preset file the file-path parameter
// names.
struct PluginCase {
    const char* label;
    const char* path;
    Preset preset;
    std::vector<std::pair<const char*, double>> numbers;
    std::vector<const char*> layers;
    bool preset_drawn = false;   // the picture shows the preset file
};

void PrintTo(const PluginCase& c, std::ostream* os) { *os << c.label; }

// Two settings a plug-in, which between them reach every host call the
// plug-in makes: preset files, textures, the Alt Source, colours from
// layers and over time, the translucent and the normal modes.
const PluginCase kPlugins[] = {
    {"StrokeGrdFile", OMBRIX_STROKE_PLUGIN, Preset::kGrd,
     {{"Color Type", 4}, {"Size", 2}},
     {"Texture", "Alt Source"},
     true},
    {"StrokeLayerColours", OMBRIX_STROKE_PLUGIN, Preset::kGrd,
     {{"Mode", 1}, {"Color Type", 3}, {"Gradient", 1}, {"Translucent Mode", 2}},
     {"Gradient Layer"}},
    {"DropShadowTexture", OMBRIX_DROPSHADOW_PLUGIN, Preset::kNone,
     {{"Softness", 2}, {"Distance", 2}},
     {"Texture", "Alt Source"}},
    {"DropShadowNormalHls", OMBRIX_DROPSHADOW_PLUGIN, Preset::kNone,
     {{"Mode", 1}, {"Color Type", 2}, {"Translucent Mode", 3}},
     {}},
    {"GradientOverlayGrdFile", OMBRIX_GRADIENTOVERLAY_PLUGIN, Preset::kGrd,
     {{"Mode", 5}},
     {},
     true},
    {"GradientOverlayLayer", OMBRIX_GRADIENTOVERLAY_PLUGIN, Preset::kGrd,
     {{"Mode", 4}, {"Style", 2}, {"Blending Mode", 2}},
     {"Layer"}},
    {"PatternOverlayPatFile", OMBRIX_PATTERNOVERLAY_PLUGIN, Preset::kPat,
     {{"Pattern", 2}},
     {"Mask ", "Alt Source"},
     true},
    {"PatternOverlayLayer", OMBRIX_PATTERNOVERLAY_PLUGIN, Preset::kPat,
     {{"Pattern", 1}, {"Color Correction", 4}, {"Composite", 3}},
     {"Pattern Layer"}},
};

constexpr FaultKind kKinds[] = {FaultKind::kNewHandle, FaultKind::kLock,    FaultKind::kWorld,
                                FaultKind::kCheckout,  FaultKind::kIterate, FaultKind::kAbort,
                                FaultKind::kSuite};

// What a command answers when a call of the kind fails under it: the host's
// own code passed through, or the plug-in's for a call that gives no code
// (a handle or data that does not come, a suite the host does not have).
const std::map<FaultKind, std::set<PF_Err>> kCodes = {
    {FaultKind::kNewHandle, {PF_Err_OUT_OF_MEMORY, PF_Err_INTERNAL_STRUCT_DAMAGED}},
    {FaultKind::kLock,
     {PF_Err_OUT_OF_MEMORY, PF_Err_INTERNAL_STRUCT_DAMAGED, PF_Err_BAD_CALLBACK_PARAM}},
    {FaultKind::kWorld, {PF_Err_OUT_OF_MEMORY}},
    {FaultKind::kCheckout, {PF_Err_INVALID_INDEX}},
    {FaultKind::kIterate, {PF_Err_OUT_OF_MEMORY}},
    {FaultKind::kAbort, {PF_Interrupt_CANCEL}},
    {FaultKind::kSuite, {PF_Err_BAD_CALLBACK_PARAM}},
};

class HostFaults : public ::testing::TestWithParam<std::tuple<PluginCase, Depth>> {
protected:
    void SetUp() override
    {
        const PluginCase& plugin = std::get<0>(GetParam());
        // The module stays loaded from run to run, as in a host that applies
        // the effect again and again; each run still sets it up and down.
        module_ = hostemu::OpenLibrary(plugin.path, nullptr);
        ASSERT_NE(module_, nullptr);
        if (plugin.preset == Preset::kGrd) {
            preset_ = dir_.Text() + "/ramp.grd";
            test::TempDir::WriteFile(
                preset_, test::GrdBuilder().FileStart(1).SimpleGradient("Ramp").Bytes());
        } else if (plugin.preset == Preset::kPat) {
            preset_ = dir_.Text() + "/tiles.pat";
            const PatWriter::Pattern tiles =
                PatWriter::TestPattern(PatWriter::kRgb, 5, 4, 8, true, true, 3);
            const PatWriter::Bytes bytes = PatWriter::PatFileBytes({tiles});
            test::TempDir::WriteFile(preset_, std::string(bytes.begin(), bytes.end()));
        }
    }

    // The run's steps in order; each answers its command's code.
    struct Step {
        const char* what;
        std::function<PF_Err()> run;
    };

    std::vector<Step> Steps(Image* picture)
    {
        const PluginCase& plugin = std::get<0>(GetParam());
        const Depth depth = std::get<1>(GetParam());
        Host& host = *host_;
        std::vector<Step> steps = {
            {"global setup", [&host] { return host.GlobalSetup(); }},
            {"parameter setup", [&host] { return host.ParamsSetup(); }},
            // A new instance's values are made by the plug-in; one it cannot
            // make shows as the host's problem, read back here.
            {"new instance",
             [&host] {
                 if (host.effect_count() == 0) host.NewEffect();
                 return InstanceError(host);
             }},
            {"sequence setup", [&host] { return host.effect().SequenceSetup(); }},
            {"values",
             [this, &host, &plugin] {
                 hostemu::Effect& fx = host.effect();
                 fx.SetInputLayer(Picture(20, 16, 1));
                 for (const auto& [name, v] : plugin.numbers)
                     if (const int index = ombrix_test::ParamIndexByName(host, name); index > 0)
                         fx.SetValue(index, Value::Number(v));
                     else
                         ADD_FAILURE() << "no parameter " << name;
                 int seed = 2;
                 for (const char* name : plugin.layers)
                     if (const int index = ombrix_test::ParamIndexByName(host, name); index > 0)
                         fx.SetValue(index, Value::Layer(Picture(7, 5, seed++)));
                     else
                         ADD_FAILURE() << "no parameter " << name;
                 host.SetProjectPath(dir_.Text() + "/project.aep");
                 return file_param(host) > 0 ? fx.SetText(file_param(host), preset_) : PF_Err_NONE;
             }},
        };
        if (plugin.preset != Preset::kNone) {
            steps.push_back({"round trip",
                             [&host, this] { return host.effect().RoundTrip(file_param(host)); }});
        }
        steps.push_back({"sequence re-setup", [&host] { return host.effect().SequenceResetup(); }});
        steps.push_back({"interface update", [&host] { return host.effect().UpdateParamsUI(); }});
        if (plugin.preset != Preset::kNone) {
            steps.push_back({"draw event", [&host, this] {
                                 hostemu::UiEvent draw;
                                 draw.param = file_param(host);
                                 return host.effect().SendEvent(draw);
                             }});
            steps.push_back({"click event", [&host, this] {
                                 // The dialog answers the path the value holds.
                                 host.SetScriptResult("1" + preset_ + std::string(1, '\0'));
                                 hostemu::UiEvent click;
                                 click.type = PF_Event_DO_CLICK;
                                 click.param = file_param(host);
                                 return host.effect().SendEvent(click);
                             }});
        }
        steps.push_back({"render", [this, &host, picture, depth] {
                             hostemu::RenderInfo info;
                             const PF_Err err =
                                 host.effect().Render({.depth = depth}, picture, &info);
                             pre_render_failed_ = info.pre_render_err != PF_Err_NONE;
                             return err;
                         }});
        steps.push_back({"sequence set-down", [&host] { return host.effect().SequenceSetdown(); }});
        steps.push_back({"global set-down", [&host] { return host.GlobalSetdown(); }});
        return steps;
    }

    int file_param(const Host& host) const
    {
        return std::get<0>(GetParam()).preset == Preset::kNone
                   ? -1
                   : ombrix_test::ParamIndexByName(
                         host, std::get<0>(GetParam()).preset == Preset::kGrd ? "Grd File(.grd)"
                                                                              : "Pat File(.pat)");
    }

    // The error of a value the plug-in could not make for a new instance,
    // taken out of the host's problems.
    static PF_Err InstanceError(Host& host)
    {
        std::vector<std::string> kept;
        PF_Err err = PF_Err_NONE;
        for (const std::string& p : host.problems()) {
            const auto at = p.find("no value for a new instance (error ");
            if (at == std::string::npos) {
                kept.push_back(p);
                continue;
            }
            if (err == PF_Err_NONE) err = PF_Err(std::stol(p.substr(at + 35)));
        }
        if (err != PF_Err_NONE) {
            host.ClearProblems();
            for (const std::string& p : kept) ADD_FAILURE() << p;
        }
        return err;
    }

    void NewHost()
    {
        host_.reset();
        host_.emplace(hostemu::HostConfig{.threads = 1});
        std::string error;
        ASSERT_TRUE(host_->Load(std::get<0>(GetParam()).path, &error)) << error;
    }

    // A run without failures: its picture, and how many calls of each kind
    // it makes.
    void CleanRun(Image* picture, std::map<FaultKind, int64_t>* counts)
    {
        NewHost();
        std::vector<Step> steps = Steps(picture);
        std::map<FaultKind, int64_t> before;
        for (FaultKind k : kKinds) before[k] = host_->KindCount(k);
        for (const Step& s : steps) ASSERT_EQ(s.run(), PF_Err_NONE) << s.what;
        for (FaultKind k : kKinds) (*counts)[k] = host_->KindCount(k) - before[k];
        EXPECT_EQ(host_->ProblemText(), "");
        EXPECT_FALSE(picture->empty());
        if (!std::get<0>(GetParam()).preset_drawn) return;
        // The preset file shows in the picture, so that a path lost on the
        // way would show too.
        const std::string path = preset_;
        preset_.clear();
        Image without;
        NewHost();
        for (const Step& s : Steps(&without)) ASSERT_EQ(s.run(), PF_Err_NONE) << s.what;
        preset_ = path;
        EXPECT_FALSE(without == *picture);
    }

    // One run failing the nth call of kind. Returns the step that met it
    // (empty when the run never reached it) and its code.
    std::pair<std::string, PF_Err> FailedRun(FaultKind kind, int64_t nth, const Image& clean)
    {
        NewHost();
        Image picture;
        std::vector<Step> steps = Steps(&picture);
        host_->FailNth(kind, int(nth));
        std::pair<std::string, PF_Err> met{"", PF_Err_NONE};
        size_t i = 0;
        for (; i < steps.size(); ++i) {
            const PF_Err err = steps[i].run();
            if (!host_->FaultPending()) {
                const bool pre_render =
                    steps[i].what == std::string("render") && pre_render_failed_;
                met = {pre_render ? "pre-render" : steps[i].what, err};
                break;
            }
            EXPECT_EQ(err, PF_Err_NONE) << steps[i].what << " without a failure";
        }
        host_->ClearFaults();
        if (i < steps.size()) {
            EXPECT_NE(met.second, PF_Err_NONE) << met.first << " answered success";
            EXPECT_EQ(kCodes.at(kind).count(met.second), 1u)
                << met.first << " answered " << met.second;
            for (const std::string& leak : host_->Leaks())
                ADD_FAILURE() << met.first << ": " << leak;
            // Taken up again at the command that failed: every command
            // succeeds and the picture is the clean run's.
            for (; i < steps.size(); ++i)
                EXPECT_EQ(steps[i].run(), PF_Err_NONE) << steps[i].what << " after the failure";
        }
        EXPECT_TRUE(picture == clean) << "the render after a failure in " << met.first;
        EXPECT_EQ(host_->ProblemText(), "") << "after a failure in " << met.first;
        for (const std::string& leak : host_->Leaks()) ADD_FAILURE() << "at the end: " << leak;
        return met;
    }

    void TearDown() override
    {
        host_.reset();
        if (module_ != nullptr) hostemu::CloseLibrary(module_);
    }

    void* module_ = nullptr;
    test::TempDir dir_;
    std::string preset_;
    std::optional<Host> host_;
    bool pre_render_failed_ = false;   // of the last render step
};

TEST_P(HostFaults, EveryCallOfEveryKindFailsCleanly)
{
    Image clean;
    std::map<FaultKind, int64_t> counts;
    CleanRun(&clean, &counts);
    if (HasFailure()) return;
    for (FaultKind kind : kKinds) {
        // Which command met each failure and what it answered, for the
        // record.
        std::map<std::string, std::set<PF_Err>> seen;
        for (int64_t nth = 1; nth <= counts[kind]; ++nth) {
            SCOPED_TRACE(std::string(FaultKindName(kind)) + " call " + std::to_string(nth));
            const auto [step, code] = FailedRun(kind, nth, clean);
            if (!step.empty()) seen[step].insert(code);
            if (HasFailure()) return;   // the first failing case tells enough
        }
        std::string record = std::string(FaultKindName(kind)) + " (" +
                             std::to_string(counts[kind]) + " calls):";
        for (const auto& [step, codes] : seen) {
            record += " " + step + " ->";
            for (PF_Err c : codes) record += " " + std::to_string(c);
            record += ";";
        }
        std::printf("%s\n", record.c_str());
    }
}

// A host that will not take back what the plug-in gives back (a world, a
// checked-out layer, an effect reference): the command answers the host's
// error instead of success, though the giving back happens where nothing
// can answer (a holder's destructor, after the render body returned), and
// the plug-in holds on to nothing else.
TEST(HostFaultsOnGivingBack, TheCommandAnswersTheHostsError)
{
    struct Case {
        const char* call;
        Depth depth;
        bool render;   // else the interface update
    };
    const Case cases[] = {
        {"dispose_world", Depth::k8, true},       {"PF_DisposeWorld", Depth::k32, true},
        {"checkin_param", Depth::k16, true},      {"AEGP_DisposeEffect", Depth::k8, true},
        {"AEGP_DisposeEffect", Depth::k8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Host host(hostemu::HostConfig{.threads = 1});
        std::string error;
        ASSERT_TRUE(host.Load(OMBRIX_DROPSHADOW_PLUGIN, &error)) << error;
        ASSERT_EQ(host.Start(), PF_Err_NONE);
        hostemu::Effect& fx = host.effect();
        fx.SetInputLayer(Picture(20, 16, 1));
        fx.SetValue(ombrix_test::ParamIndexByName(host, "Softness"), Value::Number(2));   // a world of its own
        fx.SetValue(ombrix_test::ParamIndexByName(host, "Texture"), Value::Layer(Picture(7, 5, 2)));
        Image out;
        ASSERT_EQ(fx.Render({.depth = c.depth}, &out), PF_Err_NONE);
        const int64_t before = host.CallCount(c.call);
        ASSERT_TRUE(host.FailCall(c.call, 1, PF_Err_INVALID_CALLBACK));
        EXPECT_EQ(c.render ? fx.Render({.depth = c.depth}, &out) : fx.UpdateParamsUI(),
                  PF_Err_INVALID_CALLBACK);
        EXPECT_GT(host.CallCount(c.call), before);
        // The one thing the host would not take back is all it reports.
        EXPECT_EQ(host.Leaks().size(), 1u) << host.ProblemText();
        host.ClearFaults();
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<PluginCase, Depth>>& info)
{
    return std::string(std::get<0>(info.param).label) + "_" +
           std::to_string(int(std::get<1>(info.param)));
}

#ifdef OMBRIX_FAULTS_WITHOUT_16_BITS
constexpr Depth kDepths[] = {Depth::k8, Depth::k32};
#else
constexpr Depth kDepths[] = {Depth::k8, Depth::k16, Depth::k32};
#endif

INSTANTIATE_TEST_SUITE_P(Plugins, HostFaults,
                         ::testing::Combine(::testing::ValuesIn(kPlugins),
                                            ::testing::ValuesIn(kDepths)),
                         CaseName);

}  // namespace
}  // namespace Ombrix
