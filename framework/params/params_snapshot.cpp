/*
 * Copies the current values of the parameters listed in a ParamSpec table into a ParamSlot array.
 * Each parameter is checked out at the current time, and its value is converted back to spec
 * units: 16.16 fixed into double, colour bytes into floats from 0 to 1. It is then checked in
 * again.
 */
#include <cstring>

#include "framework/params/params.h"

namespace Ombrix {

namespace {

constexpr double kFixedToDouble = 1.0 / 65536.0;

}  // namespace

void StoreHostValue(uint32_t kind, bool popup, const PF_ParamDef& def, ParamSlot& slot)
{
    switch (kind) {
    case kParamInteger:
    case kParamPopup:
        // Integer and popup kinds share slot.i. The popup flag comes from the checked-out type and
        // picks which union member is read.
        slot.i = popup ? def.u.pd.value : def.u.sd.value;
        break;
    case kParamCheckbox:
        slot.b = def.u.bd.value != 0 ? 1 : 0;
        break;
    case kParamFloat:
        slot.d = def.u.fs_d.value;
        break;
    case kParamAngle:
        // For example, 5898240 gives 90.0 degrees.
        slot.d = double(def.u.ad.value) * kFixedToDouble;
        break;
    case kParamPoint:
        slot.xy[0] = double(def.u.td.x_value) * kFixedToDouble;
        slot.xy[1] = double(def.u.td.y_value) * kFixedToDouble;
        break;
    case kParamDoubles3:
        std::memcpy(slot.bytes, &def.u, sizeof(slot.bytes));
        break;
    case kParamColor:
        // For example, 128 gives about 0.502.
        slot.rgb[0] = float(def.u.cd.value.red / 255.0);
        slot.rgb[1] = float(def.u.cd.value.green / 255.0);
        slot.rgb[2] = float(def.u.cd.value.blue / 255.0);
        break;
    default:
        break;
    }
}

PF_Err SnapshotParams(PF_InData* in_data, const ParamSpec* table, int32_t count,
                      ParamSlot* snapshot)
{
    if (count < 1) return PF_Err_NONE;
    for (int32_t k = 0; k < count; ++k) {
        const ParamSpec& spec = table[k];
        // Kinds outside this range are skipped and leave their slot untouched.
        if (spec.kind < kParamInteger || spec.kind > kParamColor) continue;
        PF_ParamDef def{};
        const PF_Err err =
            in_data->inter.checkout_param(in_data->effect_ref, PF_ParamIndex(spec.host_index),
                                          in_data->current_time, in_data->time_step,
                                          in_data->time_scale, &def);
        // On failure the function returns at once; slots of earlier entries are already filled.
        if (err != PF_Err_NONE) return err;
        StoreHostValue(spec.kind, def.param_type == PF_Param_POPUP, def, snapshot[k]);
        if (const PF_Err checkin_err = in_data->inter.checkin_param(in_data->effect_ref, &def))
            return checkin_err;
    }
    return PF_Err_NONE;
}

}  // namespace Ombrix
