// Turning command-line text into parameter values, and describing the
// registered parameters.
#pragma once

#include <string>

#include "hostemu/host.h"

namespace ombrix_render {

// Parses VALUE for the parameter; layer values are PNG paths read at depth.
// False with a message when the text does not fit the parameter's kind.
bool ParseValue(const hostemu::ParamInfo& param, const std::string& text, hostemu::Depth depth,
                hostemu::Value* value, std::string* error);

// One line per parameter: index, name, kind, default and range or items.
std::string DescribeParams(const std::vector<hostemu::ParamInfo>& params);

}  // namespace ombrix_render
