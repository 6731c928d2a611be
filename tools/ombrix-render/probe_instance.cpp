/*
 * Builds a second effect instance from the host on a given layer and copies into it the first
 * instance's values resolved at one time, moving point parameters by a given offset.
 */
#include "probe_instance.h"

#include <utility>

namespace ombrix_render {

hostemu::Effect* NewProbeInstance(hostemu::Host& host, const hostemu::Effect& effect, double seconds,
                                  hostemu::Image layer, double shift_x, double shift_y)
{
    hostemu::Effect& probe = host.NewEffect();
    probe.SetInputLayer(std::move(layer));
    // On failed setup null comes back before any value is set.
    if (probe.SequenceSetup() != PF_Err_NONE) return nullptr;
    for (const hostemu::ParamInfo& p : host.params()) {
        const PF_ParamType type = p.def.param_type;
        // Index 0, group bounds and buttons are skipped and keep the new instance's defaults.
        if (p.index == 0 || type == PF_Param_GROUP_START || type == PF_Param_GROUP_END || type == PF_Param_BUTTON)
            continue;
        hostemu::Value value = effect.ValueAt(p.index, seconds);
        // An empty file path is the instance's own default already.
        if (type == PF_Param_ARBITRARY_DATA && value.text.empty()) continue;
        if (type == PF_Param_POINT) {
            value.x += shift_x;
            value.y += shift_y;
        }
        probe.SetValue(p.index, value);
    }
    return &probe;
}

}  // namespace ombrix_render
