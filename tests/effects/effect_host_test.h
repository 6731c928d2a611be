// Shared by the effects' tests that drive a plug-in through the effect
// host: a fixture that loads the plug-in and checks the host's report of
// leaks and damaged memory after each command, and the checks of a
// parameter setup against the host's list written out by hand and against
// the plug-in's static table.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/params/params.h"
#include "hostemu/host.h"

namespace Ombrix::EffectTest {

class EffectHostTest : public ::testing::Test {
protected:
    explicit EffectHostTest(const char* plugin_path) : plugin_path_(plugin_path) {}

    void SetUp() override { Load(); }
    void Load()
    {
        std::string error;
        ASSERT_TRUE(host.Load(plugin_path_, &error)) << error;
    }
    // One effect host may exist at a time: a test that needs hosts of its
    // own lets go of the fixture's first and takes a new one afterwards.
    void LetGoOfHost() { holder.reset(); }
    void TakeNewHost()
    {
        holder.emplace();
        Load();
    }
    void Start()
    {
        ASSERT_EQ(host.Start(), PF_Err_NONE);
        ExpectClean("start");
    }
    void ExpectClean(const std::string& after)
    {
        EXPECT_EQ(host.ProblemText(), "") << "after " << after;
        host.ClearProblems();
    }
    hostemu::Effect& fx() { return host.effect(); }
    PF_OutFlags flags() const { return host.last().out.out_flags; }

    std::optional<hostemu::Host> holder{std::in_place};
    hostemu::Host& host = *holder;

private:
    const char* plugin_path_;
};

// One parameter as the effect window lists it.
struct ExpectedParam {
    int index;
    const char* name;
    PF_ParamType type;
    PF_ParamFlags flags;
    int precision = 0;      // float sliders
    bool percent = false;   // float sliders shown as a percentage
};

// Each listed parameter's name, type, flags and id, a float slider's
// display, a checkbox's empty label and a point's free bounds.
inline void ExpectParamsListed(const std::vector<hostemu::ParamInfo>& params,
                               std::span<const ExpectedParam> expected)
{
    for (const ExpectedParam& e : expected) {
        SCOPED_TRACE(e.index);
        const hostemu::ParamInfo& p = params.at(size_t(e.index));
        EXPECT_EQ(p.name, e.name);
        EXPECT_EQ(p.def.param_type, e.type);
        EXPECT_EQ(p.def.flags, e.flags);
        EXPECT_EQ(p.def.uu.id, e.index);
        if (e.type == PF_Param_FLOAT_SLIDER) {
            EXPECT_EQ(p.def.u.fs_d.precision, e.precision);
            EXPECT_EQ(p.def.u.fs_d.display_flags, e.percent ? PF_ValueDisplayFlag_PERCENT : 0);
            EXPECT_EQ(p.def.u.fs_d.curve_tolerance, 0.0f);
        }
        if (e.type == PF_Param_CHECKBOX) {
            EXPECT_EQ(p.checkbox_label, "");
        }
        if (e.type == PF_Param_POINT) {
            EXPECT_EQ(p.def.u.td.restrict_bounds, 0);
        }
    }
}

// Each table record's parameter carries the record's name, default and
// limits.
inline void ExpectParamsMatchTable(const std::vector<hostemu::ParamInfo>& params,
                                   std::span<const ParamSpec> table)
{
    for (const ParamSpec& spec : table) {
        SCOPED_TRACE(spec.name);
        const hostemu::ParamInfo& info = params.at(spec.host_index);
        EXPECT_EQ(info.name, spec.name);
        const PF_ParamDef& d = info.def;
        switch (d.param_type) {
        case PF_Param_POPUP:
            EXPECT_EQ(d.u.pd.num_choices, spec.max.i);
            EXPECT_EQ(d.u.pd.dephault, spec.dflt.i);
            EXPECT_EQ(d.u.pd.value, spec.dflt.i);
            EXPECT_EQ(info.popup_items.size(), size_t(spec.max.i));
            break;
        case PF_Param_SLIDER:
            EXPECT_EQ(d.u.sd.dephault, spec.dflt.i);
            EXPECT_EQ(d.u.sd.valid_min, spec.min.i);
            EXPECT_EQ(d.u.sd.valid_max, spec.max.i);
            EXPECT_EQ(d.u.sd.slider_min, spec.slider_min.i);
            EXPECT_EQ(d.u.sd.slider_max, spec.slider_max.i);
            break;
        case PF_Param_FLOAT_SLIDER:
            EXPECT_EQ(d.u.fs_d.value, spec.dflt.d);
            EXPECT_EQ(d.u.fs_d.valid_min, float(spec.min.d));
            EXPECT_EQ(d.u.fs_d.valid_max, float(spec.max.d));
            EXPECT_EQ(d.u.fs_d.slider_min, float(spec.slider_min.d));
            EXPECT_EQ(d.u.fs_d.slider_max, float(spec.slider_max.d));
            break;
        case PF_Param_CHECKBOX: EXPECT_EQ(d.u.bd.dephault, 0); break;
        case PF_Param_ANGLE: EXPECT_EQ(d.u.ad.dephault, PF_Fixed(spec.dflt.d * 65536)); break;
        case PF_Param_LAYER: EXPECT_EQ(d.u.ld.dephault, 0); break;
        case PF_Param_COLOR:
            EXPECT_EQ(d.u.cd.dephault.alpha, 255);
            EXPECT_EQ(d.u.cd.dephault.red, uint8_t(spec.dflt.rgb[0] * 255));
            EXPECT_EQ(d.u.cd.dephault.green, uint8_t(spec.dflt.rgb[1] * 255));
            EXPECT_EQ(d.u.cd.dephault.blue, uint8_t(spec.dflt.rgb[2] * 255));
            break;
        case PF_Param_POINT:
            EXPECT_EQ(d.u.td.x_dephault, int32_t(spec.dflt.xy[0]) << 16);
            EXPECT_EQ(d.u.td.y_dephault, int32_t(spec.dflt.xy[1]) << 16);
            EXPECT_EQ(d.u.td.restrict_bounds, 0);
            break;
        default: ADD_FAILURE() << "unexpected type " << d.param_type;
        }
    }
}

// One injected host failure during the parameter setup and what it leaves:
// whether the file-path parameter was added and the parameter count set.
struct SetupFailure {
    const char* call;
    int nth;
    PF_Err expected;
    bool file_path_added;
    bool count_set;
};

// Each case in an effect host of its own (the fixture's host let go of):
// the setup reports the injected error, leaves the file-path parameter and
// the count as the case says, leaks nothing, and renames the options button
// only when nothing failed before the renaming.
inline void ExpectSetupFailures(const char* plugin_path, const char* file_param_name,
                                int param_count, std::span<const SetupFailure> cases)
{
    for (const SetupFailure& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.nth));
        hostemu::Host local;
        std::string error;
        ASSERT_TRUE(local.Load(plugin_path, &error)) << error;
        ASSERT_EQ(local.GlobalSetup(), PF_Err_NONE);
        local.FailCall(c.call, c.nth, c.expected);
        EXPECT_EQ(local.ParamsSetup(), c.expected);
        EXPECT_EQ(local.FindParam(file_param_name) > 0, c.file_path_added);
        EXPECT_EQ(local.last().out.num_params == param_count, c.count_set);
        for (const std::string& leak : local.Leaks()) ADD_FAILURE() << leak;
        if (std::string(c.call) != "PF_SetOptionsButtonName") {
            EXPECT_EQ(local.options_button_name(), "");
        }
        local.ClearFaults();
        EXPECT_EQ(local.GlobalSetdown(), PF_Err_NONE);
        for (const std::string& leak : local.Leaks()) ADD_FAILURE() << leak;
    }
}

}  // namespace Ombrix::EffectTest
