/*
 * Checks the parameter layer against a FakeHost: the conversions of declared defaults, the Add
 * operations that turn a ParamSpec into the definition the host receives (recorded in host.added),
 * and SnapshotParams, which checks each parameter out by its host index and reads its value into a
 * ParamSlot. Spec fills a zeroed ParamSpec from a name, kind, index and default, min, max and
 * slider slots. The file also pins the byte layout MakePluginInfo produces and how PathParamName
 * reads a name that fills its field.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fake_host.h"
#include "framework/params/params.h"
#include "framework/ui/path_param_text.h"

namespace Ombrix {
namespace {

using testing::FakeHost;

ParamSpec Spec(const char* name, ParamKind kind, uint32_t index, ParamSlot dflt,
               ParamSlot min = SlotNone(), ParamSlot max = SlotNone(),
               ParamSlot smin = SlotNone(), ParamSlot smax = SlotNone())
{
    ParamSpec spec{};
    // At most 31 characters are copied; the spec was zeroed, so a shorter name stays
    // NUL-terminated.
    std::strncpy(spec.name, name, 31);
    spec.kind = kind;
    spec.host_index = index;
    spec.dflt = dflt;
    spec.min = min;
    spec.max = max;
    spec.slider_min = smin;
    spec.slider_max = smax;
    return spec;
}

TEST(ParamConversions, ColourDefaultsToBytes)
{
    // Defaults scale by 255, round to nearest and clamp to 0..255: 0.5 gives 127.5, rounding to
    // 128; 0.002 gives 0.51, rounding to 1; 0.001 gives 0.255, rounding to 0.
    const std::pair<float, int> cases[] = {{1.0f, 255}, {0.5f, 128}, {-0.2f, 0},  {1.7f, 255},
                                           {0.0f, 0},   {0.002f, 1}, {0.001f, 0}};
    for (auto [in, out] : cases) EXPECT_EQ(ColorDefaultToByte(in), out) << in;
    // NaN gives 0 rather than an undefined conversion.
    EXPECT_EQ(ColorDefaultToByte(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(ParamConversions, AngleAndPointDefaultsToFixed)
{
    // Angles scale to 16.16 with their fraction kept: 90.5 * 65536 = 5931008 and -45.25 * 65536 =
    // -2965504. 1e12 saturates.
    EXPECT_EQ(AngleDefaultToFixed(90.5), 5931008);
    EXPECT_EQ(AngleDefaultToFixed(-45.25), -2965504);
    EXPECT_EQ(AngleDefaultToFixed(1e12), std::numeric_limits<int32_t>::max());
    // Points drop their fraction towards zero before the shift: 50.7 gives 50 and -3.9 gives -3.
    EXPECT_EQ(PointDefaultToFixed(50.7), 50 << 16);
    EXPECT_EQ(PointDefaultToFixed(50.0), 50 << 16);
    EXPECT_EQ(PointDefaultToFixed(-3.9), -(3 << 16));
}

TEST(AddParams, EachOperationFillsItsDefinition)
{
    FakeHost host;
    PF_ParamDef def{};

    ASSERT_EQ(AddColorParam(&host.in_data, def, Spec("Color", kParamColor, 4,
                                                     SlotColor(1.0f, 0.5f, -1.0f))),
              PF_Err_NONE);
    def = PF_ParamDef{};
    // A flag set before the call must still be present in the added definition.
    def.flags = PF_ParamFlag_SUPERVISE;   // caller-set flags survive
    ASSERT_EQ(AddAngleParam(&host.in_data, def, Spec("Angle", kParamAngle, 5, SlotDouble(90.5))),
              PF_Err_NONE);
    def = PF_ParamDef{};
    ASSERT_EQ(AddPointParam(&host.in_data, def,
                            Spec("Center", kParamPoint, 6, SlotPoint(50.7, 50.0)), true),
              PF_Err_NONE);
    def = PF_ParamDef{};
    ASSERT_EQ(AddPopupParam(&host.in_data, def,
                            Spec("Mode", kParamPopup, 7, SlotInt(1), SlotInt(1), SlotInt(4)),
                            "A|B|C|D"),
              PF_Err_NONE);
    def = PF_ParamDef{};
    ASSERT_EQ(AddPercentSliderParam(&host.in_data, def,
                                    Spec("Opacity", kParamFloat, 8, SlotDouble(75.3),
                                         SlotDouble(0), SlotDouble(100), SlotDouble(0),
                                         SlotDouble(100)),
                                    1),
              PF_Err_NONE);
    def = PF_ParamDef{};
    ASSERT_EQ(AddSliderParam(&host.in_data, def,
                             Spec("Count", kParamPopup, 9, SlotInt(3), SlotInt(-10), SlotInt(10),
                                  SlotInt(0), SlotInt(5))),
              PF_Err_NONE);
    def = PF_ParamDef{};
    ASSERT_EQ(AddCheckboxParam(&host.in_data, def, Spec("On", kParamCheckbox, 10, SlotBool(true)),
                               "Enabled"),
              PF_Err_NONE);
    def = PF_ParamDef{};
    ASSERT_EQ(AddLayerParam(&host.in_data, def, Spec("Texture", kParamLayer, 11, SlotInt(0))),
              PF_Err_NONE);
    def = PF_ParamDef{};
    ASSERT_EQ(AddGroupStart(&host.in_data, def, 12, "Group"), PF_Err_NONE);
    def = PF_ParamDef{};
    ASSERT_EQ(AddGroupEnd(&host.in_data, def, 13), PF_Err_NONE);

    // Ten definitions reach the host, each added at index -1.
    ASSERT_EQ(host.added.size(), 10u);
    for (int index : host.add_indices) EXPECT_EQ(index, -1);
    const auto& a = host.added;

    EXPECT_EQ(a[0].param_type, PF_Param_COLOR);
    EXPECT_STREQ(a[0].name, "Color");
    EXPECT_EQ(a[0].uu.id, 4);
    // The colour default (1.0, 0.5, -1.0) becomes bytes 255, 128, 0 with alpha 255, and value and
    // default are identical.
    EXPECT_EQ(a[0].u.cd.value.alpha, 255);
    EXPECT_EQ(a[0].u.cd.value.red, 255);
    EXPECT_EQ(a[0].u.cd.value.green, 128);
    EXPECT_EQ(a[0].u.cd.value.blue, 0);
    EXPECT_EQ(std::memcmp(&a[0].u.cd.value, &a[0].u.cd.dephault, sizeof(PF_Pixel8)), 0);

    EXPECT_EQ(a[1].param_type, PF_Param_ANGLE);
    EXPECT_EQ(a[1].u.ad.value, 5931008);
    EXPECT_EQ(a[1].u.ad.dephault, 5931008);
    EXPECT_EQ(a[1].flags, PF_ParamFlag_SUPERVISE);

    EXPECT_EQ(a[2].param_type, PF_Param_POINT);
    // x is cut to 50 and y is 50 exactly, both 50 << 16; the true argument becomes
    // restrict_bounds.
    EXPECT_EQ(a[2].u.td.x_value, 50 << 16);
    EXPECT_EQ(a[2].u.td.y_dephault, 50 << 16);
    EXPECT_EQ(a[2].u.td.restrict_bounds, 1);

    EXPECT_EQ(a[3].param_type, PF_Param_POPUP);
    // The number of choices comes from the spec's max of 4, and the default of 1 also sets the
    // value.
    EXPECT_EQ(a[3].u.pd.num_choices, 4);
    EXPECT_EQ(a[3].u.pd.dephault, 1);
    EXPECT_EQ(a[3].u.pd.value, 1);
    EXPECT_STREQ(a[3].u.pd.u.namesptr, "A|B|C|D");

    EXPECT_EQ(a[4].param_type, PF_Param_FLOAT_SLIDER);
    // The value keeps the double 75.3, while the default is stored as a float.
    EXPECT_EQ(a[4].u.fs_d.value, 75.3);
    EXPECT_EQ(a[4].u.fs_d.dephault, 75.3f);
    EXPECT_EQ(a[4].u.fs_d.valid_max, 100.0f);
    EXPECT_EQ(a[4].u.fs_d.precision, 1);
    EXPECT_EQ(a[4].u.fs_d.display_flags, PF_ValueDisplayFlag_PERCENT);

    // The spec's kind is kParamPopup, yet a slider results: the operation called decides the type,
    // not the kind.
    EXPECT_EQ(a[5].param_type, PF_Param_SLIDER);
    EXPECT_EQ(a[5].u.sd.value, 3);
    EXPECT_EQ(a[5].u.sd.valid_min, -10);
    EXPECT_EQ(a[5].u.sd.slider_max, 5);

    EXPECT_EQ(a[6].param_type, PF_Param_CHECKBOX);
    EXPECT_EQ(a[6].u.bd.value, 1);
    EXPECT_STREQ(a[6].u.bd.u.nameptr, "Enabled");

    EXPECT_EQ(a[7].param_type, PF_Param_LAYER);
    EXPECT_EQ(a[7].u.ld.dephault, 0);

    EXPECT_EQ(a[8].param_type, PF_Param_GROUP_START);
    EXPECT_STREQ(a[8].name, "Group");
    EXPECT_EQ(a[9].param_type, PF_Param_GROUP_END);
    EXPECT_EQ(a[9].uu.id, 13);
    // A group end carries its id but no name.
    EXPECT_STREQ(a[9].name, "");
}

TEST(SnapshotParams, ReadsEachKindAndStopsAtFirstError)
{
    FakeHost host;
    const ParamSpec table[] = {
        Spec("Layer", kParamLayer, 1, SlotInt(0)),
        Spec("Angle", kParamAngle, 2, SlotNone()),
        Spec("Color", kParamColor, 3, SlotNone()),
        Spec("Point", kParamPoint, 4, SlotNone()),
        Spec("Popup", kParamPopup, 5, SlotNone()),
        Spec("Broken", kParamFloat, 6, SlotNone()),
        Spec("After", kParamCheckbox, 7, SlotNone()),
    };
    std::vector<int> asked;
    host.checkout = [&](PF_ParamIndex index, PF_ParamDef* def) -> PF_Err {
        asked.push_back(index);
        switch (index) {
        case 2: def->param_type = PF_Param_ANGLE; def->u.ad.value = 5931008; break;
        case 3: def->param_type = PF_Param_COLOR; def->u.cd.value = {255, 255, 51, 0}; break;
        case 4: def->param_type = PF_Param_POINT; def->u.td.x_value = 3 << 15; def->u.td.y_value = -(1 << 16); break;
        case 5: def->param_type = PF_Param_POPUP; def->u.pd.value = 3; break;
        case 6: return PF_Err_OUT_OF_MEMORY;
        default: break;
        }
        return PF_Err_NONE;
    };
    ParamSlot slots[7];
    std::memset(slots, 0, sizeof(slots));
    EXPECT_EQ(SnapshotParams(&host.in_data, table, 7, slots), PF_Err_OUT_OF_MEMORY);
    // The layer at index 1 is never checked out, and index 7 is never asked because reading stops
    // at the error.
    EXPECT_EQ(asked, (std::vector<int>{2, 3, 4, 5, 6}));   // the layer is not read
    // Every checkout is checked back in, including the one that failed.
    EXPECT_EQ(host.checkins, host.checkouts);

    const ParamSlot zero = SlotNone();
    EXPECT_EQ(std::memcmp(&slots[0], &zero, sizeof(ParamSlot)), 0);
    // 5931008 / 65536 = 90.5.
    EXPECT_EQ(slots[1].d, 90.5);
    // Colour bytes become fractions of 255: 51 / 255 = 0.2.
    EXPECT_EQ(slots[2].rgb[0], 1.0f);
    EXPECT_EQ(slots[2].rgb[1], 0.2f);
    EXPECT_EQ(slots[2].rgb[2], 0.0f);
    // 3 << 15 is 1.5 in 16.16.
    EXPECT_EQ(slots[3].xy[0], 1.5);
    EXPECT_EQ(slots[3].xy[1], -1.0);
    EXPECT_EQ(slots[4].i, 3);
    // The failing parameter and the one after it stay zeroed.
    EXPECT_EQ(std::memcmp(&slots[5], &zero, sizeof(ParamSlot)), 0);
    EXPECT_EQ(std::memcmp(&slots[6], &zero, sizeof(ParamSlot)), 0);
}

TEST(SnapshotParams, EmptyTableReadsNothing)
{
    FakeHost host;
    // A zero count with null table and slots reads nothing and checks out nothing.
    EXPECT_EQ(SnapshotParams(&host.in_data, nullptr, 0, nullptr), PF_Err_NONE);
    EXPECT_EQ(host.checkouts, 0);
}

TEST(PluginInfoLayout, FieldsAtTheirOffsets)
{
    // Only the table's address is compared, so two zeroed entries are enough.
    static const ParamSpec table[2] = {};
    auto entry = [](uint32_t, PF_InData*, PF_OutData*, PF_SmartRenderExtra*, const ParamValue*,
                    bool) -> PF_Err { return 0; };
    const RenderEntryFn entry_fn = entry;
    const PluginInfo info = MakePluginInfo(table, 2, entry_fn);
    // The first 48 bytes of PluginInfo hold the table pointer at 0, the count at 8 and the entry
    // function at 32; the copies assume 8-byte pointers.
    unsigned char bytes[48];
    std::memcpy(bytes, &info, sizeof(bytes));
    const void* table_ptr;
    std::memcpy(&table_ptr, bytes + 0, 8);
    EXPECT_EQ(table_ptr, table);
    uint32_t count;
    std::memcpy(&count, bytes + 8, 4);
    EXPECT_EQ(count, 2u);
    RenderEntryFn got;
    std::memcpy(&got, bytes + 32, 8);
    EXPECT_EQ(got, entry_fn);
    for (int zero_range : {12, 16, 24, 40}) {
        // Maps each range's start to its end, giving bytes 12-15, 16-23, 24-31 and 40-47, all of
        // which must be zero.
        const int end = zero_range == 12 ? 16 : zero_range == 16 ? 24 : zero_range == 24 ? 32 : 48;
        for (int b = zero_range; b < end; ++b) EXPECT_EQ(bytes[b], 0) << "byte " << b;
    }
}

// A name that fills its whole field has no NUL: it ends with the field.
TEST(PathParamName, StopsAtTheNulOrTheFieldsEnd)
{
    PF_ParamDef def{};
    std::strcpy(def.name, "Grd File");
    // A shorter name ends at its NUL.
    EXPECT_EQ(PathParamName(def), "Grd File");
    std::memset(def.name, 'x', sizeof def.name);
    // With every byte set to 'x' there is no NUL, so the whole field is the name.
    EXPECT_EQ(PathParamName(def), std::string(sizeof def.name, 'x'));
}

}  // namespace
}  // namespace Ombrix
