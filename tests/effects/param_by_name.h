// Finding an effect's parameter by the name it registers, as a test sets
// values the way a user picks them in the effect controls.
#pragma once

#include <string>

#include "hostemu/host.h"

namespace ombrix_test {

// The index of the parameter that takes a value by that name: group starts
// and ends share their names with parameters and are passed over, and so is
// the input layer. -1 when the effect has no such parameter.
inline int ParamIndexByName(const hostemu::Host& host, const std::string& name)
{
    for (const hostemu::ParamInfo& p : host.params()) {
        const PF_ParamType type = p.def.param_type;
        if (p.index > 0 && p.name == name && type != PF_Param_GROUP_START &&
            type != PF_Param_GROUP_END)
            return p.index;
    }
    return -1;
}

}  // namespace ombrix_test
