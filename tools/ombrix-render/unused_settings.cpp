/*
 * Finds the values a user gave to parameters the plug-in hides or disables, and warns about each
 * one in words. GivenInProject turns project lines into a map from parameter index to where the
 * value was given. WarnAboutUnusedSettings asks a separate one-pixel probe instance which of those
 * parameters are not in use. It then has FindDecidingSettings name the conditions that would
 * enable them. Only after that does it print one line per parameter, built from WhileText,
 * WhenText and LikeNamesInUse.
 */
#include "unused_settings.h"

#include <algorithm>
#include <utility>

#include "interface_deciders.h"
#include "probe_instance.h"

namespace ombrix_render {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Commas go between parts, with last_joint before the last one. {"a","b","c"} joined with " or "
// gives "a, b or c", and a single part is returned as it is.
std::string JoinedWith(const std::vector<std::string>& parts, const std::string& last_joint)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? last_joint : ", ";
        text += parts[i];
    }
    return text;
}

// "\"Mode\" is Two", "\"Texture\" has no layer".
std::string IsText(const hostemu::ParamInfo& control, const std::vector<std::string>& settings)
{
    // A layer parameter "has" its setting, and every other type "is" it.
    return Quoted(control.name) + (control.def.param_type == PF_Param_LAYER ? " has " : " is ") +
           JoinedWith(settings, " or ");
}

// The conditions in words, the settings of one control, or of the last of
// a pair whose first is at one setting, gathered: "\"Color Type\" is Layer
// or Grd File, or \"Gradient\" is on".
std::string WhenText(const hostemu::Host& host, const std::vector<Condition>& conditions)
{
    struct Group {
        std::string key;                   // the controls and every setting but the last one's
        const Condition* first = nullptr;
        std::vector<std::string> last_settings;
    };
    std::vector<Group> groups;
    // Conditions whose controls match, and whose settings match for all but the last control,
    // share a key and are merged. Two one-control conditions, Color Type=Layer and Color Type=Grd
    // File, both have the key of that control's index alone. That gives one group with last
    // settings {Layer, Grd File}.
    for (const Condition& c : conditions) {
        std::string key;
        for (size_t i = 0; i < c.size(); ++i)
            key += std::to_string(c[i].control) + (i + 1 < c.size() ? "=" + c[i].text + "|" : "");
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.key == key; });
        // Each group keeps a pointer into CONDITIONS, which must stay alive while the texts are
        // built.
        if (group == groups.end()) group = groups.insert(groups.end(), Group{key, &c, {}});
        group->last_settings.push_back(c.back().text);
    }
    constexpr size_t kShown = 3;
    std::vector<std::string> texts;
    for (const Group& g : groups) {
        // The test runs before a group is added, so "other settings" appears only when a fourth
        // group exists, and it replaces that group and all later ones.
        if (texts.size() == kShown) {
            texts.push_back("other settings");
            break;
        }
        std::vector<std::string> parts;
        for (size_t i = 0; i + 1 < g.first->size(); ++i)
            parts.push_back(IsText(host.params()[size_t((*g.first)[i].control)], {(*g.first)[i].text}));
        parts.push_back(IsText(host.params()[size_t(g.first->back().control)], g.last_settings));
        texts.push_back(JoinedWith(parts, " and "));
    }
    return JoinedWith(texts, ", or ");
}

// The controls the conditions name, at their settings now.
std::string WhileText(const hostemu::Host& host, const hostemu::Effect& probe, double seconds,
                      const std::vector<Condition>& conditions)
{
    std::vector<int> controls;
    // Each control is listed once, in the order it first appears across the conditions.
    for (const Condition& c : conditions)
        for (const ControlSetting& s : c)
            if (std::find(controls.begin(), controls.end(), s.control) == controls.end()) controls.push_back(s.control);
    std::vector<std::string> parts;
    for (int control : controls) {
        const hostemu::ParamInfo& info = host.params()[size_t(control)];
        parts.push_back(IsText(info, {SettingText(info, probe.ValueAt(control, seconds))}));
    }
    return JoinedWith(parts, " and ");
}

// Parameters in use whose names end in the unused one's ("Global Opacity"
// for "Opacity"): what the user may have meant.
std::vector<std::string> LikeNamesInUse(const hostemu::Host& host, const hostemu::Effect& probe, int index)
{
    // The leading blank makes a match end on a whole word, and the longer-length test excludes the
    // name itself. "Global Opacity" matches "Opacity", but "XOpacity" does not.
    const std::string tail = " " + host.params()[size_t(index)].name;
    std::vector<std::string> names;
    for (const hostemu::ParamInfo& p : host.params()) {
        const PF_ParamType type = p.def.param_type;
        // Index 0, the unused parameter itself, and group markers are never offered as what was
        // meant.
        if (p.index == 0 || p.index == index || type == PF_Param_GROUP_START || type == PF_Param_GROUP_END) continue;
        if (p.name.size() > tail.size() && p.name.compare(p.name.size() - tail.size(), tail.size(), tail) == 0 &&
            InUse(probe, p.index))
            names.push_back(Quoted(p.name));
    }
    return names;
}

}  // namespace

GivenValues GivenInProject(const std::vector<ProjectLine>& lines, const std::string& project_name)
{
    // The std::map orders parameters by index, and each one's lines stay in file order.
    std::map<int, std::vector<const ProjectLine*>> by_param;
    for (const ProjectLine& line : lines) by_param[line.index].push_back(&line);
    GivenValues given;
    for (const auto& [index, of_param] : by_param) {
        std::string where = project_name + ": ";
        if (of_param.size() == 1) {
            where += "line " + std::to_string(of_param[0]->line) + " (" + Quoted(of_param[0]->text) + ")";
        } else {
            std::vector<std::string> numbers;
            for (const ProjectLine* line : of_param) numbers.push_back(std::to_string(line->line));
            where += "lines " + JoinedWith(numbers, " and ");
        }
        given[index] = where;
    }
    return given;
}

void WarnAboutUnusedSettings(hostemu::Host& host, const hostemu::Effect& effect, double seconds,
                             const GivenValues& given, const std::set<int>& already_warned, std::ostream& out)
{
    // When nothing was given, no probe instance is made at all.
    if (given.empty()) return;
    // The interface questions need no pixels: the probe's layer is one.
    hostemu::Effect* probe = NewProbeInstance(host, effect, seconds, hostemu::Image(1, 1, hostemu::Depth::k8));
    // If the probe cannot be made or cannot update its interface, no warnings are printed.
    if (!probe || probe->UpdateParamsUI() != PF_Err_NONE) return;
    std::vector<int> unused;
    for (const auto& [index, where] : given)
        if (!already_warned.count(index) && !InUse(*probe, index)) unused.push_back(index);
    if (unused.empty()) return;
    // Asked before anything is said: the probe is back at the user's
    // values afterwards.
    const std::map<int, std::vector<Condition>> deciding = FindDecidingSettings(host, *probe, seconds, unused);

    for (int index : unused) {
        const hostemu::ParamInfo& param = host.params()[size_t(index)];
        const bool hidden = probe->hidden(index);
        out << "warning: " << given.at(index) << ": " << Quoted(param.name) << " is " << (hidden ? "hidden" : "disabled");
        const auto found = deciding.find(index);
        // When no deciding settings were found, the warning says only that the plug-in hides or
        // disables the parameter.
        if (found == deciding.end())
            out << " by the plug-in for these settings, so its value changes nothing";
        else
            out << " while " << WhileText(host, *probe, seconds, found->second)
                << ", so its value changes nothing; the plug-in " << (hidden ? "shows" : "enables") << " it when "
                << WhenText(host, found->second);
        const std::vector<std::string> like = LikeNamesInUse(host, *probe, index);
        if (!like.empty()) out << " (in use with a like name: " << JoinedWith(like, ", ") << ")";
        out << "\n";
    }
}

}  // namespace ombrix_render
