// Project lines that a host takes without a word but that cannot be what
// their writer meant: a popup number that names none of its items, a
// parameter given twice, a constant value beside keyframes. The host keeps
// rendering the values as stored; the command says so on standard error.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "hostemu/host.h"
#include "project_lines.h"

namespace ombrix_render {

// One warning per such line or group of lines, each naming the project
// (PROJECT_NAME), the line numbers, the parameter and what the host makes
// of it.
void WarnAboutProjectLines(const hostemu::Host& host, const std::vector<ProjectLine>& lines,
                           const std::string& project_name, std::ostream& out);

// A popup's items as a project numbers them ("1 Normal, 2 Translucent"),
// separator lines left out; a long list is cut short in the middle.
std::string NumberedItems(const hostemu::ParamInfo& popup);

// Whether the number a popup is handed names one of its items.
bool IsPopupItem(const hostemu::ParamInfo& popup, double value);

}  // namespace ombrix_render
