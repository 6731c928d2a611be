// Parameters: the registry add_param fills, values constant and keyframed,
// check-out of values and layers, streams, interface states.
#include <cstring>

#include "aegp_suites.h"
#include "pf_suites.h"
#include "probe_fixture.h"

using hostemu::Value;

namespace {

// Each constant is the index its parameter gets, because AddAll adds them in this order and index
// 0 is taken by the effect's own layer. The same numbers are then used for checkout_param,
// FindParam and the fx() setters.
enum : int { kSlider = 1, kFloat, kAngle, kCheck, kColor, kPoint, kPopup, kLayer, kGroup, kGroupEnd };

// The definition is value-initialized, so copying at most sizeof name - 1 characters leaves the
// last byte zero: a name longer than the field is cut short but stays terminated.
PF_ParamDef Def(PF_ParamType type, const char* name, int id)
{
    PF_ParamDef d{};
    d.param_type = type;
    d.uu.id = id;
    std::strncpy(d.name, name, sizeof d.name - 1);
    return d;
}

// Adds the ten parameters in enum order during parameter setup. Errors are OR-ed together, so a
// nonzero result shows that some add failed but not which one. t->Add counts only successful adds,
// and Start's hook adds that count to num_params.
PF_Err AddAll(ProbeTest* t, PF_InData* in)
{
    PF_ParamDef d = Def(PF_Param_SLIDER, "Size", kSlider);
    // The slider starts at 5, inside its valid range of 0 to 250.
    d.u.sd.value = d.u.sd.dephault = 5;
    d.u.sd.valid_min = 0;
    d.u.sd.valid_max = 250;
    PF_Err err = t->Add(in, d);
    d = Def(PF_Param_FLOAT_SLIDER, "Opacity", kFloat);
    d.u.fs_d.value = 75;
    d.u.fs_d.dephault = 75;
    err |= t->Add(in, d);
    d = Def(PF_Param_ANGLE, "Angle", kAngle);
    // Angles are 16.16 fixed point, so 90 << 16 is 90 degrees. The angle check in the keyframe
    // test reads its value back in the same format.
    d.u.ad.value = d.u.ad.dephault = 90 << 16;
    err |= t->Add(in, d);
    d = Def(PF_Param_CHECKBOX, "Invert", kCheck);
    // The host keeps this label as the checkbox's label, which RegistryHoldsWhatWasAdded checks
    // for "on".
    d.u.bd.u.nameptr = "on";
    err |= t->Add(in, d);
    d = Def(PF_Param_COLOR, "Color", kColor);
    // PF_Pixel8 is ordered alpha, red, green, blue, so this default is opaque red.
    d.u.cd.value = d.u.cd.dephault = {255, 255, 0, 0};
    err |= t->Add(in, d);
    d = Def(PF_Param_POINT, "Center", kPoint);
    // Point defaults are 16.16 values that the host reads as percentages of the layer.
    // PointDefaultsArePercentagesOfTheLayer traces 50 and 25 on a 200 by 80 layer to 100 and 20.
    d.u.td.x_dephault = d.u.td.x_value = 50 << 16;
    d.u.td.y_dephault = d.u.td.y_value = 25 << 16;
    err |= t->Add(in, d);
    d = Def(PF_Param_POPUP, "Mode", kPopup);
    d.u.pd.num_choices = 3;
    d.u.pd.value = d.u.pd.dephault = 2;
    // The host splits the '|'-separated names into the three popup items, so num_choices has to
    // agree with the number of names. Value 2 picks the second choice, and the keyframe test uses
    // 1 and 3 as the ends of the range.
    d.u.pd.u.namesptr = "Normal|Translucent|Other";
    err |= t->Add(in, d);
    err |= t->Add(in, Def(PF_Param_LAYER, "Texture", kLayer));
    err |= t->Add(in, Def(PF_Param_GROUP_START, "Group", kGroup));
    // A group end needs no name; it closes the group opened on the line above.
    err |= t->Add(in, Def(PF_Param_GROUP_END, "", kGroupEnd));
    return err;
}

// Converts seconds to time in time_scale units, then checks the parameter out and at once back in,
// returning the copy. For example, with a time_scale of 100, 0.5 s becomes 50. Checking in at once
// keeps the host from reporting a check-out with no check-in. The layer test checks out by hand
// because it reads pixels while the parameter is still checked out.
PF_ParamDef CheckOut(PF_InData* in, int index, double seconds)
{
    PF_ParamDef d{};
    EXPECT_EQ(in->inter.checkout_param(in->effect_ref, index, A_long(seconds * in->time_scale),
                                       in->time_step, in->time_scale, &d), PF_Err_NONE);
    EXPECT_EQ(in->inter.checkin_param(in->effect_ref, &d), PF_Err_NONE);
    return d;
}

}  // namespace

// Eleven entries means the effect's own layer plus the ten that AddAll added. FindParam returns an
// index by name, or -1 when no parameter has that name.
TEST_F(ProbeTest, RegistryHoldsWhatWasAdded)
{
    Start([&](PF_InData* in, PF_OutData*) { return AddAll(this, in); });
    const auto& params = host().params();
    ASSERT_EQ(params.size(), 11u);
    EXPECT_EQ(params[0].def.param_type, PF_Param_LAYER);   // the effect's own layer
    EXPECT_EQ(host().FindParam("Mode"), kPopup);
    EXPECT_EQ(host().FindParam("Nothing"), -1);
    EXPECT_EQ(params[kPopup].popup_items, (std::vector<std::string>{"Normal", "Translucent", "Other"}));
    EXPECT_EQ(params[kCheck].checkbox_label, "on");
    EXPECT_EQ(host().ProblemText(), "");
}

// Inside runs during PF_Cmd_UPDATE_PARAMS_UI by default, so this add_param comes after parameter
// setup and the host refuses it.
TEST_F(ProbeTest, AddParamOutsideParameterSetupIsRefused)
{
    Start();
    EXPECT_EQ(Inside([&](PF_InData* in, PF_OutData*) {
        PF_ParamDef d = Def(PF_Param_SLIDER, "Late", 1);
        return in->inter.add_param(in->effect_ref, -1, &d);
    }), PF_Err_BAD_CALLBACK_PARAM);
}

TEST_F(ProbeTest, ValuesAreConstantOrInterpolatedBetweenKeyframes)
{
    Start([&](PF_InData* in, PF_OutData*) { return AddAll(this, in); });
    // Keyed values are interpolated linearly between keys and held outside them. The slider goes
    // from 10 at 0 s to 20 at 2 s, so at 0.5 s it is 10 + 10 × 0.25 = 12.5.
    fx().SetKeyframe(kSlider, 0.0, Value::Number(10));
    fx().SetKeyframe(kSlider, 2.0, Value::Number(20));
    fx().SetKeyframe(kFloat, 1.0, Value::Number(0));
    fx().SetKeyframe(kFloat, 3.0, Value::Number(100));
    // At 0.5 s red goes from 0 to 255, giving 127.5, which rounds to 128. Green goes from 100 to
    // 0, giving 50, and blue goes from 255 to 254, giving 254.5.
    fx().SetKeyframe(kColor, 0.0, Value::Color(0, 100, 255));
    fx().SetKeyframe(kColor, 1.0, Value::Color(255, 0, 254));
    fx().SetKeyframe(kPoint, 0.0, Value::Point(0, 10));
    fx().SetKeyframe(kPoint, 1.0, Value::Point(100, 30));
    fx().SetKeyframe(kPopup, 0.0, Value::Number(1));
    fx().SetKeyframe(kPopup, 1.0, Value::Number(3));
    // A value set without a keyframe makes the parameter constant, which IsKeyframed reports as
    // false.
    fx().SetValue(kAngle, Value::Number(-45.5));
    EXPECT_TRUE(fx().IsKeyframed(kSlider));
    EXPECT_FALSE(fx().IsKeyframed(kAngle));
    Inside([&](PF_InData* in, PF_OutData*) {
        EXPECT_EQ(CheckOut(in, kSlider, 0.5).u.sd.value, 13);          // 12.5 rounds up
        EXPECT_EQ(CheckOut(in, kSlider, 5.0).u.sd.value, 20);          // after the last key
        EXPECT_DOUBLE_EQ(CheckOut(in, kFloat, 0.0).u.fs_d.value, 0);   // before the first key
        // The float slider goes from 0 at 1 s to 100 at 3 s, and 1.5 s is a quarter of the way, so
        // the value is 25.
        EXPECT_DOUBLE_EQ(CheckOut(in, kFloat, 1.5).u.fs_d.value, 25);
        const PF_Pixel8 c = CheckOut(in, kColor, 0.5).u.cd.value;
        EXPECT_EQ(c.red, 128);
        EXPECT_EQ(c.green, 50);
        EXPECT_EQ(c.blue, 255);   // 254.5 rounds up
        // At 0.25 s x goes from 0 to 100, giving 25, and y goes from 10 to 30, giving 15. Both
        // come back in 16.16 fixed point.
        const PF_ParamDef p = CheckOut(in, kPoint, 0.25);
        EXPECT_EQ(p.u.td.x_value, 25 << 16);
        EXPECT_EQ(p.u.td.y_value, 15 << 16);
        EXPECT_EQ(CheckOut(in, kPopup, 0.99).u.pd.value, 1);   // popups hold
        EXPECT_EQ(CheckOut(in, kPopup, 1.0).u.pd.value, 3);
        // -45.5 degrees in 16.16 is -(45 × 65536 + half of 65536).
        EXPECT_EQ(CheckOut(in, kAngle, 0).u.ad.value, -(45 * 65536 + 32768));
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(ProbeTest, PointDefaultsArePercentagesOfTheLayer)
{
    Start([&](PF_InData* in, PF_OutData*) { return AddAll(this, in); });
    fx().SetInputLayer(hostemu::Image(200, 80, hostemu::Depth::k8));
    Inside([&](PF_InData* in, PF_OutData*) {
        const PF_ParamDef p = CheckOut(in, kPoint, 0);
        EXPECT_EQ(p.u.td.x_value, 100 << 16);
        EXPECT_EQ(p.u.td.y_value, 20 << 16);
        return PF_Err_NONE;
    });
}

TEST_F(ProbeTest, LayerParametersLendTheirImageUntilCheckedIn)
{
    Start([&](PF_InData* in, PF_OutData*) { return AddAll(this, in); });
    hostemu::Image texture(3, 2, hostemu::Depth::k8);
    // Sets the pixel at x 2, y 1; its blue channel is 3.
    texture.at<PF_Pixel8>(2, 1) = {255, 1, 2, 3};
    Inside([&](PF_InData* in, PF_OutData*) {
        PF_ParamDef d{};
        EXPECT_EQ(in->inter.checkout_param(in->effect_ref, kLayer, 0, 1, 1, &d), 0);
        // No layer has been chosen yet, so the checked-out layer has no pixel data.
        EXPECT_EQ(d.u.ld.data, nullptr);   // no layer chosen
        EXPECT_EQ(in->inter.checkin_param(in->effect_ref, &d), 0);
        return PF_Err_NONE;
    });
    fx().SetValue(kLayer, Value::Layer(texture));
    Inside([&](PF_InData* in, PF_OutData*) {
        PF_ParamDef d{};
        EXPECT_EQ(in->inter.checkout_param(in->effect_ref, kLayer, 0, 1, 1, &d), 0);
        EXPECT_EQ(d.u.ld.width, 3);
        EXPECT_EQ(d.u.ld.height, 2);
        // Moves to row 1 by adding rowbytes in bytes and not in pixels, because rows can be wider
        // than width × pixel size. row[2] is then the pixel set above.
        const auto* row = reinterpret_cast<const PF_Pixel8*>(reinterpret_cast<uint8_t*>(d.u.ld.data) + d.u.ld.rowbytes);
        EXPECT_EQ(row[2].blue, 3);
        EXPECT_EQ(in->inter.checkin_param(in->effect_ref, &d), 0);
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
    Inside([&](PF_InData* in, PF_OutData*) {
        PF_ParamDef d{};
        // This command returns without checking the layer back in, so the host adds a problem once
        // the command ends.
        return in->inter.checkout_param(in->effect_ref, kLayer, 0, 1, 1, &d);   // never checked in
    });
    EXPECT_NE(host().ProblemText().find("checked out, not checked in"), std::string::npos);
}

// The effect reference, streams and stream values are all disposed of before the command returns.
// StreamsAndEffectReferencesNotDisposedAreLeaks shows what the host reports otherwise.
TEST_F(ProbeTest, StreamsReadValuesAndCarryTheHiddenFlag)
{
    Start([&](PF_InData* in, PF_OutData*) { return AddAll(this, in); });
    fx().SetValue(kColor, Value::Color(255, 0, 51));
    fx().SetKeyframe(kFloat, 0, Value::Number(1));
    fx().SetKeyframe(kFloat, 1, Value::Number(3));
    Inside([&](PF_InData* in, PF_OutData*) {
        const void* s;
        in->pica_basicP->AcquireSuite(kAEGPPFInterfaceSuite, 1, &s);
        auto* pfi = static_cast<const AEGP_PFInterfaceSuite1*>(s);
        in->pica_basicP->AcquireSuite(kAEGPStreamSuite, 9, &s);
        auto* ss = static_cast<const AEGP_StreamSuite4*>(s);
        in->pica_basicP->AcquireSuite(kAEGPDynamicStreamSuite, 5, &s);
        auto* ds = static_cast<const AEGP_DynamicStreamSuite4*>(s);
        in->pica_basicP->AcquireSuite(kAEGPEffectSuite, 3, &s);
        auto* es = static_cast<const AEGP_EffectSuite3*>(s);

        AEGP_EffectRefH effect = nullptr;
        EXPECT_EQ(pfi->AEGP_GetNewEffectForEffect(kRegisteredPluginId, in->effect_ref, &effect), 0);
        AEGP_StreamRefH color = nullptr, opacity = nullptr;
        EXPECT_EQ(ss->AEGP_GetNewEffectStreamByIndex(kRegisteredPluginId, effect, kColor, &color), 0);
        EXPECT_EQ(ss->AEGP_GetNewEffectStreamByIndex(kRegisteredPluginId, effect, kFloat, &opacity), 0);
        // Starts at 2, a true value, so EXPECT_FALSE fails if AEGP_IsStreamTimevarying leaves it
        // unwritten.
        A_Boolean varying = 2;
        ss->AEGP_IsStreamTimevarying(color, &varying);
        EXPECT_FALSE(varying);
        ss->AEGP_IsStreamTimevarying(opacity, &varying);
        EXPECT_TRUE(varying);
        AEGP_StreamValue2 v{};
        // 1500 over 3000 is 0.5 s. Opacity is keyed 1 at 0 s and 3 at 1 s, so at that time it
        // reads 2. The constant color's blue 51 reads as 51 / 255 = 0.2.
        const A_Time half{1500, 3000};
        EXPECT_EQ(ss->AEGP_GetNewStreamValue(kRegisteredPluginId, color, AEGP_LTimeMode_LayerTime, &half, false, &v), 0);
        EXPECT_DOUBLE_EQ(v.val.color.blueF, 0.2);
        ss->AEGP_DisposeStreamValue(&v);
        EXPECT_EQ(ss->AEGP_GetNewStreamValue(kRegisteredPluginId, opacity, AEGP_LTimeMode_LayerTime, &half, false, &v), 0);
        EXPECT_DOUBLE_EQ(v.val.one_d, 2);
        ss->AEGP_DisposeStreamValue(&v);

        // Sets the hidden flag on the color stream only. The host records it per parameter, which
        // fx().hidden checks after the command.
        EXPECT_EQ(ds->AEGP_SetDynamicStreamFlag(color, AEGP_DynStreamFlag_HIDDEN, false, true), 0);
        AEGP_DynStreamFlags flags = 0;
        ds->AEGP_GetDynamicStreamFlags(color, &flags);
        EXPECT_TRUE(flags & AEGP_DynStreamFlag_HIDDEN);
        ss->AEGP_DisposeStream(color);
        ss->AEGP_DisposeStream(opacity);
        es->AEGP_DisposeEffect(effect);
        // Releases each suite with the same version it was acquired with.
        for (auto [name, version] : {std::pair{kAEGPPFInterfaceSuite, 1}, {kAEGPStreamSuite, 9},
                                     {kAEGPDynamicStreamSuite, 5}, {kAEGPEffectSuite, 3}})
            in->pica_basicP->ReleaseSuite(name, version);
        return PF_Err_NONE;
    });
    EXPECT_TRUE(fx().hidden(kColor));
    EXPECT_FALSE(fx().hidden(kFloat));
    EXPECT_EQ(host().ProblemText(), "");
}

// The effect reference and the stream are both left undisposed. The host reports each kind
// separately in its problem text once the command ends.
TEST_F(ProbeTest, StreamsAndEffectReferencesNotDisposedAreLeaks)
{
    Start([&](PF_InData* in, PF_OutData*) { return AddAll(this, in); });
    Inside([&](PF_InData* in, PF_OutData*) {
        const void* s;
        in->pica_basicP->AcquireSuite(kAEGPPFInterfaceSuite, 1, &s);
        AEGP_EffectRefH effect = nullptr;
        static_cast<const AEGP_PFInterfaceSuite1*>(s)->AEGP_GetNewEffectForEffect(kRegisteredPluginId, in->effect_ref, &effect);
        in->pica_basicP->ReleaseSuite(kAEGPPFInterfaceSuite, 1);
        in->pica_basicP->AcquireSuite(kAEGPStreamSuite, 9, &s);
        AEGP_StreamRefH stream = nullptr;
        static_cast<const AEGP_StreamSuite4*>(s)->AEGP_GetNewEffectStreamByIndex(kRegisteredPluginId, effect, kSlider, &stream);
        in->pica_basicP->ReleaseSuite(kAEGPStreamSuite, 9);
        return PF_Err_NONE;
    });
    const std::string report = host().ProblemText();
    EXPECT_NE(report.find("effect reference(s) not disposed"), std::string::npos) << report;
    EXPECT_NE(report.find("stream(s) not disposed"), std::string::npos) << report;
}

TEST_F(ProbeTest, InterfaceUpdatesSetTheDisabledState)
{
    Start([&](PF_InData* in, PF_OutData*) { return AddAll(this, in); });
    hook_ = [&](PF_Cmd cmd, PF_InData* in, PF_OutData*, PF_ParamDef** params, PF_EffectWorld*, void*) -> PF_Err {
        if (cmd != PF_Cmd_UPDATE_PARAMS_UI) return PF_Err_NONE;
        // The parameter array passed to the command holds current values; here that is the popup
        // default of 2.
        EXPECT_EQ(params[kPopup]->u.pd.value, 2);   // the parameter array holds current values
        // Changes a copy of the slider's definition and passes it to PF_UpdateParamUI. The host
        // then marks only the slider as disabled.
        PF_ParamDef copy = *params[kSlider];
        copy.ui_flags |= PF_PUI_DISABLED;
        const void* s;
        in->pica_basicP->AcquireSuite(kPFParamUtilsSuite, 2, &s);
        PF_Err err = static_cast<const PF_ParamUtilsSuite1*>(s)->PF_UpdateParamUI(in->effect_ref, kSlider, &copy);
        in->pica_basicP->ReleaseSuite(kPFParamUtilsSuite, 2);
        return err;
    };
    EXPECT_EQ(fx().UpdateParamsUI(), PF_Err_NONE);
    hook_ = nullptr;
    EXPECT_TRUE(fx().disabled(kSlider));
    EXPECT_FALSE(fx().disabled(kFloat));
    // The next command's parameter array shows the state the plug-in set.
    hook_ = [&](PF_Cmd cmd, PF_InData*, PF_OutData*, PF_ParamDef** params, PF_EffectWorld*, void*) -> PF_Err {
        if (cmd == PF_Cmd_UPDATE_PARAMS_UI) {
            EXPECT_TRUE(params[kSlider]->ui_flags & PF_PUI_DISABLED);
        }
        return PF_Err_NONE;
    };
    // A second command checks that the disabled flag now appears in the parameter array.
    EXPECT_EQ(fx().UpdateParamsUI(), PF_Err_NONE);
    hook_ = nullptr;
    EXPECT_EQ(host().ProblemText(), "");
}
