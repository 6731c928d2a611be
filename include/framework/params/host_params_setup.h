// Parameter setup from a table of steps: one step per host parameter after
// the input layer, in host-index order, naming the add operation, the
// parameter flags and the few display details the static table does not
// carry.
#pragma once

#include <cstdint>
#include <span>

#include "framework/params/params.h"

namespace Ombrix {

enum class HostParamKind {
    kPopup, kSlider, kPercent, kFloat, kCheckbox, kColor, kAngle, kLayer, kPoint,
    kGroupStart, kGroupEnd, kFilePath,
};

struct HostParamStep {
    int32_t host_index;
    HostParamKind kind;
    PF_ParamFlags flags;
    int16_t precision;   // float and percent sliders
    const char* text;    // popup items, group name, file-path parameter name
};

struct HostParamsOutcome {
    PF_Err err;
    // The file-path parameter could not be added: the setup ends at once,
    // without a parameter count.
    bool file_path_failed;
};

// Adds every step's parameter; a step other than a group takes its limits
// and default from the table record with its host index. After the first
// failing add the remaining steps are skipped, except a file-path
// parameter, which is added whatever happened before it.
HostParamsOutcome AddHostParams(PF_InData* in_data, std::span<const HostParamStep> steps,
                                std::span<const ParamSpec> table);

// Asks the host for the effect-row events the file-path parameter draws
// itself with.
PF_Err RegisterEffectCustomInterface(PF_InData* in_data);

}  // namespace Ombrix
