// Values a user gave to parameters that the chosen modes do not use. The
// plug-in itself says which those are: asked to update its interface for
// the values, as a host asks it whenever values change, it hides or
// disables them. A value given there changes nothing in the picture and is
// no error to the plug-in, so the command says so on standard error, with
// the controls whose setting hides or disables the parameter.
#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "hostemu/host.h"
#include "project_lines.h"

namespace ombrix_render {

// Where the user gave a parameter its value, for messages: the option
// ("--set \"Opacity=50\"") or the project's lines ("p.omp: line 5 ...").
using GivenValues = std::map<int, std::string>;

// The parameters a project's lines give values to, named by their lines.
GivenValues GivenInProject(const std::vector<ProjectLine>& lines, const std::string& project_name);

// One warning per parameter in GIVEN that the plug-in hides or disables
// for EFFECT's values at SECONDS, naming each popup, checkbox or layer
// whose change alone would make the plug-in show and enable it, and the
// settings that would. Parameters in ALREADY_WARNED are passed over. The
// questions go to an instance of its own, which the host sets down with
// the others.
void WarnAboutUnusedSettings(hostemu::Host& host, const hostemu::Effect& effect, double seconds,
                             const GivenValues& given, const std::set<int>& already_warned, std::ostream& out);

}  // namespace ombrix_render
