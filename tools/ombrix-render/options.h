// Turning command-line text into parameter values, and describing the
// registered parameters.
#pragma once

#include <string>
#include <vector>

#include "hostemu/host.h"

namespace ombrix_render {

// Parses VALUE for the parameter; layer values are PNG paths (or "-" for
// standard input) read at depth. Values are taken only in the form and range
// the host's own control for the parameter could give: false with a message
// naming the expected form or range otherwise.
bool ParseValue(const hostemu::ParamInfo& param, const std::string& text, hostemu::Depth depth,
                hostemu::Value* value, std::string* error);

// One line per parameter: index, name, kind, default and range or items,
// in the form --set takes. Point defaults are given in pixels of a layer of
// the given size.
std::string DescribeParams(const std::vector<hostemu::ParamInfo>& params, int layer_width,
                           int layer_height);

// Numbers as the command takes them: optional sign and decimal digits, for
// decimals also a fraction and an exponent; no hex, "inf" or "nan", which
// the C library would also accept. Spaces around are allowed.
bool ParseWholeNumber(const std::string& text, double* v);
bool ParseDecimal(const std::string& text, double* v);

// A popup item that only draws a separator line and cannot be chosen.
bool IsSeparator(const std::string& item);

// Single-letter edits between two names, case ignored.
size_t NameDistance(const std::string& a, const std::string& b);

// Up to COUNT names of value-taking parameters nearest to NAME (fewest
// single-letter edits, case ignored), nearest first.
std::vector<std::string> ClosestNames(const std::vector<hostemu::ParamInfo>& params,
                                      const std::string& name, size_t count);
// The same among any names.
std::vector<std::string> ClosestNames(const std::vector<std::string>& candidates, const std::string& name,
                                      size_t count);

}  // namespace ombrix_render
