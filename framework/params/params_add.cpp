/*
 * Turns ParamSpec entries into PF_ParamDef records and appends each one to the effect's parameter
 * list. Each Add function fills its own part of the def union, then Append sets the type, id and
 * name and calls add_param. Defaults are converted into host encodings on the way: colour channels
 * from 0 to 1 floats into bytes, degrees into 16.16 fixed, and point percentages into 16.16 fixed
 * with a clamped whole part. Fields that a function does not set keep whatever the caller left in
 * def.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/params/params.h"

namespace Ombrix {

namespace {

// trunc(v) as a 32-bit integer, saturated; NaN gives 0.
int32_t TruncSaturated(double v)
{
    // v == v is false only for NaN.
    if (!(v == v)) return 0;
    constexpr double kMax = double(std::numeric_limits<int32_t>::max());
    constexpr double kMin = double(std::numeric_limits<int32_t>::min());
    // The range is checked in double before the cast, because converting an out-of-range double to
    // int32_t is undefined; for example, 1e10 gives INT32_MAX.
    if (v >= kMax) return std::numeric_limits<int32_t>::max();
    if (v <= kMin) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// Name and id from the record, then appended after the parameters so far.
PF_Err Append(PF_InData* in_data, PF_ParamDef& def, PF_ParamType type, int32_t id,
              const char* name)
{
    def.param_type = type;
    def.uu.id = id;
    // A null name leaves def.name as the caller set it.
    if (name != nullptr) in_data->utils->ansi.strcpy(def.name, name);
    return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

PF_Err AppendRecord(PF_InData* in_data, PF_ParamDef& def, PF_ParamType type,
                    const ParamSpec& spec)
{
    return Append(in_data, def, type, int32_t(spec.host_index), spec.name);
}

}  // namespace

uint8_t ColorDefaultToByte(float f)
{
    const float product = f * 255.0f;
    const float v = product + 0.5f;
    // The channel is rounded to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, so 128. NaN and
    // negative inputs fail the test and give 0, and anything above 1 gives 255.
    if (!(v >= 0.0f)) return 0;
    if (v > 255.0f) return 255;
    return uint8_t(v);
}

// For example, 90 degrees gives 90 × 65536 = 5898240.
PF_Fixed AngleDefaultToFixed(double degrees) { return TruncSaturated(degrees * 65536.0); }

PF_Fixed PointDefaultToFixed(double percent)
{
    // The fraction is dropped and the whole part is clamped to 16 bits so the shift fits. The
    // shift is done unsigned: 50.7 gives 50 << 16 = 3276800, and -1 gives 0xFFFF0000, which is
    // -65536.
    const int64_t whole = std::clamp<int64_t>(TruncSaturated(percent), -32768, 32767);
    return PF_Fixed(uint32_t(int32_t(whole)) << 16);
}

PF_Err AddLayerParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec)
{
    // A layer parameter takes its default from the integer member of the spec.
    def.u.ld.dephault = spec.dflt.i;
    return AppendRecord(in_data, def, PF_Param_LAYER, spec);
}

PF_Err AddSliderParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec)
{
    PF_SliderDef& sd = def.u.sd;
    sd.value = spec.dflt.i;
    sd.dephault = spec.dflt.i;
    sd.valid_min = spec.min.i;
    sd.valid_max = spec.max.i;
    sd.slider_min = spec.slider_min.i;
    sd.slider_max = spec.slider_max.i;
    sd.value_str[0] = '\0';
    sd.value_desc[0] = '\0';
    return AppendRecord(in_data, def, PF_Param_SLIDER, spec);
}

PF_Err AddAngleParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec)
{
    def.u.ad.value = def.u.ad.dephault = AngleDefaultToFixed(spec.dflt.d);
    return AppendRecord(in_data, def, PF_Param_ANGLE, spec);
}

PF_Err AddCheckboxParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec,
                        const char* label)
{
    def.u.bd.value = def.u.bd.dephault = spec.dflt.b;
    def.u.bd.u.nameptr = label;
    return AppendRecord(in_data, def, PF_Param_CHECKBOX, spec);
}

PF_Err AddColorParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec)
{
    // Alpha is always 255, and PF_Pixel8 lists alpha first, then red, green and blue.
    const PF_Pixel8 color{255, ColorDefaultToByte(spec.dflt.rgb[0]),
                          ColorDefaultToByte(spec.dflt.rgb[1]),
                          ColorDefaultToByte(spec.dflt.rgb[2])};
    def.u.cd.value = color;
    def.u.cd.dephault = color;
    return AppendRecord(in_data, def, PF_Param_COLOR, spec);
}

PF_Err AddPointParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec,
                     bool restrict_bounds)
{
    PF_PointDef& td = def.u.td;
    td.x_value = td.x_dephault = PointDefaultToFixed(spec.dflt.xy[0]);
    td.y_value = td.y_dephault = PointDefaultToFixed(spec.dflt.xy[1]);
    // restrict_bounds is stored as 0 or 1.
    td.restrict_bounds = restrict_bounds ? 1 : 0;
    return AppendRecord(in_data, def, PF_Param_POINT, spec);
}

PF_Err AddPopupParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec,
                     const char* items)
{
    PF_PopupDef& pd = def.u.pd;
    // Only the low 16 bits of max.i become the number of choices, and only the low 16 bits of
    // dflt.i become the default; 65539 gives 3.
    pd.num_choices = A_short(uint16_t(uint32_t(spec.max.i) & 0xFFFFu));
    pd.dephault = A_short(uint16_t(uint32_t(spec.dflt.i) & 0xFFFFu));
    pd.value = pd.dephault;
    pd.u.namesptr = items;
    return AppendRecord(in_data, def, PF_Param_POPUP, spec);
}

PF_Err AddFloatSliderParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec,
                           int16_t precision)
{
    PF_FloatSliderDef& fs = def.u.fs_d;
    // value stays a double, while the default and the bounds are narrowed to float.
    fs.value = spec.dflt.d;
    fs.dephault = float(spec.dflt.d);
    fs.valid_min = float(spec.min.d);
    fs.valid_max = float(spec.max.d);
    fs.slider_min = float(spec.slider_min.d);
    fs.slider_max = float(spec.slider_max.d);
    fs.precision = precision;
    fs.curve_tolerance = 0.0f;
    return AppendRecord(in_data, def, PF_Param_FLOAT_SLIDER, spec);
}

PF_Err AddPercentSliderParam(PF_InData* in_data, PF_ParamDef& def, const ParamSpec& spec,
                             int16_t precision)
{
    // display_flags is set before delegating, and AddFloatSliderParam does not touch it, so it
    // survives.
    def.u.fs_d.display_flags = PF_ValueDisplayFlag_PERCENT;
    return AddFloatSliderParam(in_data, def, spec, precision);
}

PF_Err AddGroupStart(PF_InData* in_data, PF_ParamDef& def, int32_t id, const char* name)
{
    return Append(in_data, def, PF_Param_GROUP_START, id, name);
}

PF_Err AddGroupEnd(PF_InData* in_data, PF_ParamDef& def, int32_t id)
{
    // A group end takes no name, so def.name keeps whatever the caller left in it.
    return Append(in_data, def, PF_Param_GROUP_END, id, nullptr);
}

}  // namespace Ombrix
