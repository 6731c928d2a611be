// Parameter tables: the static description of the values a render needs,
// the operations that turn a table record into a host parameter, and the
// records that carry the values from pre-render to render.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host_sdk.h"

namespace Ombrix {

enum ParamKind : uint32_t {
    kParamLayer = 0,
    kParamInteger = 1,
    kParamCheckbox = 2,
    kParamPopup = 3,   // popup (1-based item) or integer slider
    kParamFloat = 4,
    kParamAngle = 5,   // degrees
    kParamPoint = 6,   // x then y
    kParamDoubles3 = 7,
    kParamColor = 8,   // red, green, blue as floats 0..1
};

// 24-byte value; the record's ParamKind says which member is meant. Every
// member starts at the first byte.
union ParamSlot {
    int32_t i;
    uint8_t b;
    double d;
    double xy[2];
    double xyz[3];
    float rgb[3];
    unsigned char bytes[24];
};
static_assert(sizeof(ParamSlot) == 24);

constexpr ParamSlot SlotNone()
{
    ParamSlot s{.bytes = {}};
    return s;
}
constexpr ParamSlot SlotInt(int32_t v)
{
    ParamSlot s{.bytes = {}};
    s.i = v;
    return s;
}
constexpr ParamSlot SlotBool(bool v)
{
    ParamSlot s{.bytes = {}};
    s.b = v ? 1 : 0;
    return s;
}
constexpr ParamSlot SlotDouble(double v)
{
    ParamSlot s{.bytes = {}};
    s.d = v;
    return s;
}
constexpr ParamSlot SlotPoint(double x, double y)
{
    ParamSlot s{.bytes = {}};
    s.xy[0] = x;
    s.xy[1] = y;
    return s;
}
constexpr ParamSlot SlotDoubles3(double x, double y, double z)
{
    ParamSlot s{.bytes = {}};
    s.xyz[0] = x;
    s.xyz[1] = y;
    s.xyz[2] = z;
    return s;
}
constexpr ParamSlot SlotColor(float r, float g, float b)
{
    ParamSlot s{.bytes = {}};
    s.rgb[0] = r;
    s.rgb[1] = g;
    s.rgb[2] = b;
    return s;
}

// One record of a plug-in's static table. The host index is also the
// parameter's id; index 0 is the effect's input layer and has no record.
struct ParamSpec {
    char name[32];   // at most 31 characters, NUL-padded
    uint32_t kind;   // ParamKind
    uint32_t host_index;
    ParamSlot dflt;
    ParamSlot min;
    ParamSlot max;
    ParamSlot slider_min;
    ParamSlot slider_max;
};
static_assert(sizeof(ParamSpec) == 160);

// The render's view of one table record: record k of the table is record k
// here.
struct ParamValue {
    uint32_t host_index;
    uint32_t kind;
    ParamSlot value;
};
static_assert(sizeof(ParamValue) == 32);

// The render entry reachable through the exported record.
using RenderEntryFn = PF_Err (*)(uint32_t plugin_id, PF_InData* in_data, PF_OutData* out_data,
                                 PF_SmartRenderExtra* extra, const ParamValue* records,
                                 bool test_flag);

// Exported as OPluginInfo for outside readers; the layout is fixed.
struct PluginInfo {
    const ParamSpec* table;
    uint32_t count;
    uint32_t reserved0;
    uint64_t reserved1;
    uint32_t reserved2;
    uint32_t reserved3;
    RenderEntryFn render_entry;
    uint64_t reserved4;
};
static_assert(sizeof(PluginInfo) == 48);
static_assert(offsetof(PluginInfo, table) == 0);
static_assert(offsetof(PluginInfo, count) == 8);
static_assert(offsetof(PluginInfo, reserved1) == 16);
static_assert(offsetof(PluginInfo, reserved2) == 24);
static_assert(offsetof(PluginInfo, render_entry) == 32);
static_assert(offsetof(PluginInfo, reserved4) == 40);

constexpr PluginInfo MakePluginInfo(const ParamSpec* table, uint32_t count, RenderEntryFn entry)
{
    return PluginInfo{table, count, 0, 0, 0, 0, entry, 0};
}

// Add operations: each fills the caller's zero-filled definition (whose
// parameter flags the caller may already have set), appends it through the
// host's add-parameter callback and returns the callback's result.
PF_Err AddLayerParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec);
PF_Err AddSliderParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec);
PF_Err AddAngleParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec);
PF_Err AddCheckboxParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec,
                        const char* label);
PF_Err AddColorParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec);
PF_Err AddPointParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec,
                     bool restrict_bounds);
PF_Err AddPopupParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec,
                     const char* items);
PF_Err AddFloatSliderParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec,
                           int16_t precision);
PF_Err AddPercentSliderParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec,
                             int16_t precision);
PF_Err AddGroupStart(PF_InData* in_data, PF_ParamDef& def, int32_t id, const char* name);
PF_Err AddGroupEnd(PF_InData* in_data, PF_ParamDef& def, int32_t id);

// Conversions the add operations use, exposed for their tests.
uint8_t ColorDefaultToByte(float f);          // f x 255 + 0.5 in single precision, clamped
PF_Fixed AngleDefaultToFixed(double degrees);  // trunc(degrees x 65536), saturated
PF_Fixed PointDefaultToFixed(double percent);  // trunc(percent) << 16, saturated

// A host parameter's value into the slot of its record kind, as every
// reader takes it: fixed-point angles and points to double, 8-bit colours
// to floats 0..1. popup tells a popup's item from an integer slider's value
// (both of kind kParamPopup). Unknown kinds leave the slot as it is.
void StoreHostValue(uint32_t kind, bool popup, const PF_ParamDef& def, ParamSlot& slot);

// Reads every table record's parameter at in_data's current time into
// snapshot (one slot per record, zero-filled by the caller). Layer records
// and unknown kinds are skipped; the first check-out error ends the reading
// and is returned.
PF_Err SnapshotParams(PF_InData* in_data, const ParamSpec* table, int32_t count,
                      ParamSlot* snapshot);

}  // namespace Ombrix
