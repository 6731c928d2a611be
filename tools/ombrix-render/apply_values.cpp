#include "apply_values.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "options.h"

namespace ombrix_render {

namespace {

using hostemu::ParamInfo;
using hostemu::Value;

bool SplitAt(const std::string& s, char sep, std::string* a, std::string* b)
{
    const size_t at = s.find(sep);
    if (at == std::string::npos || at == 0) return false;
    *a = s.substr(0, at);
    *b = s.substr(at + 1);
    return true;
}

std::string WithoutTrailingBlanks(std::string s)
{
    s.erase(s.find_last_not_of(" \t") + 1);
    return s;
}

// The parameter NAME gives a value to. False with a message for the input
// layer and for a name no parameter has. A group may carry the name of a
// parameter inside it ("Color", "Texture"): the name means the parameter
// that takes a value. Blanks at
// the end of a registered name ("Mask ") cannot be seen in a listing: the
// name is found without them too.
bool ParamByName(const hostemu::Host& host, const std::string& name, int* index)
{
    *index = host.FindParam(name);
    for (const bool exact : {true, false}) {
        for (const ParamInfo& p : host.params()) {
            const PF_ParamType type = p.def.param_type;
            const bool same =
                exact ? p.name == name : WithoutTrailingBlanks(p.name) == WithoutTrailingBlanks(name);
            if (same && type != PF_Param_GROUP_START && type != PF_Param_GROUP_END) {
                *index = p.index;
                break;
            }
        }
        if (*index >= 0) break;
    }
    std::string lower = name;
    for (char& c : lower) c = char(std::tolower(uint8_t(c)));
    if (*index == 0 || (*index < 0 && lower == "input")) {
        std::cerr << "error: \"" << name << "\" is the input layer: give it with -i FILE.png\n";
        return false;
    }
    if (*index < 0) {
        std::cerr << "error: the plug-in has no parameter \"" << name << "\"";
        const std::vector<std::string> near = ClosestNames(host.params(), name, 3);
        for (size_t i = 0; i < near.size(); ++i) std::cerr << (i == 0 ? "; closest: \"" : ", \"") << near[i] << "\"";
        std::cerr << " (--list-params shows them all)\n";
    }
    return *index >= 0;
}

bool ParseFor(const hostemu::Host& host, int index, const std::string& text, hostemu::Depth depth, Value* value)
{
    std::string error;
    if (ParseValue(host.params()[size_t(index)], text, depth, value, &error)) return true;
    std::cerr << "error: " << error << "\n";
    return false;
}

// --set NAME=VALUE, or with IS_LAYER --layer NAME=FILE; the parameter's
// index is added to SET with the option's text. A second value for one
// parameter is refused: only one could be used, and which was meant cannot
// be known.
Outcome ApplySet(const std::string& s, bool is_layer, hostemu::Depth depth, const hostemu::Host& host,
                 hostemu::Effect& effect, std::map<int, std::string>* set)
{
    std::string name, text;
    int index;
    Value value;
    if (!SplitAt(s, '=', &name, &text)) {
        std::cerr << "error: expected NAME=VALUE, got \"" << s << "\"\n";
        return kBadInput;
    }
    if (!ParamByName(host, name, &index)) return kBadInput;
    if (is_layer && host.params()[size_t(index)].def.param_type != PF_Param_LAYER) {
        std::cerr << "error: parameter \"" << name << "\" is not a layer\n";
        return kBadInput;
    }
    const auto given = set->find(index);
    if (given != set->end()) {
        std::cerr << "error: \"" << s << "\" and \"" << given->second << "\" both give \""
                  << host.params()[size_t(index)].name << "\" a value; give it once\n";
        return kBadInput;
    }
    if (!ParseFor(host, index, text, depth, &value)) return kBadInput;
    effect.SetValue(index, value);
    set->insert({index, s});
    return std::nullopt;
}

// --key NAME@SECONDS=VALUE on a parameter not in SET, at a time no other
// --key in KEYS gives it.
Outcome ApplyKey(const std::string& k, hostemu::Depth depth, const hostemu::Host& host, hostemu::Effect& effect,
                 const std::map<int, std::string>& set, std::map<std::pair<int, double>, std::string>* keys)
{
    std::string name, rest, when, text;
    int index;
    double seconds = 0;
    Value value;
    if (!SplitAt(k, '@', &name, &rest) || !SplitAt(rest, '=', &when, &text)) {
        std::cerr << "error: expected NAME@SECONDS=VALUE, got \"" << k << "\"\n";
        return kBadInput;
    }
    if (!ParseDecimal(when, &seconds)) {
        std::cerr << "error: bad keyframe time \"" << when << "\": expected a decimal number of seconds\n";
        return kBadInput;
    }
    if (!ParamByName(host, name, &index)) return kBadInput;
    // Files and layers have one value for the whole render.
    const PF_ParamType type = host.params()[size_t(index)].def.param_type;
    if (type == PF_Param_ARBITRARY_DATA || type == PF_Param_LAYER) {
        std::cerr << "error: --key \"" << k << "\": parameter \"" << name << "\" is a "
                  << (type == PF_Param_LAYER ? "layer" : "file path") << " and takes no keyframes; give it with "
                  << (type == PF_Param_LAYER ? "--layer" : "--set") << "\n";
        return kBadInput;
    }
    if (set.count(index)) {
        std::cerr << "error: --key \"" << k << "\" and --set both give \"" << name
                  << "\" a value; a parameter with keyframes takes its values from them: give one or "
                     "the other\n";
        return kBadInput;
    }
    const auto given = keys->find({index, seconds});
    if (given != keys->end()) {
        std::cerr << "error: --key \"" << k << "\" and --key \"" << given->second << "\" give \"" << name
                  << "\" two values at one time; give one\n";
        return kBadInput;
    }
    if (!ParseFor(host, index, text, depth, &value)) return kBadInput;
    effect.SetKeyframe(index, seconds, value);
    keys->insert({{index, seconds}, k});
    return std::nullopt;
}

}  // namespace

Outcome ApplyValues(const CommandLine& command, const hostemu::Host& host, hostemu::Effect& effect,
                    GivenValues* given)
{
    std::vector<std::pair<std::string, bool>> all_sets;   // text, is a --layer
    for (const std::string& s : command.sets) all_sets.push_back({s, false});
    for (const std::string& s : command.layers) all_sets.push_back({s, true});
    std::map<int, std::string> set_by_command;
    for (const auto& [s, is_layer] : all_sets)
        if (const Outcome ended = ApplySet(s, is_layer, command.depth, host, effect, &set_by_command)) return ended;
    std::map<std::pair<int, double>, std::string> keys_by_command;
    for (const std::string& k : command.keys)
        if (const Outcome ended = ApplyKey(k, command.depth, host, effect, set_by_command, &keys_by_command))
            return ended;
    if (given) {
        for (const auto& [index, s] : set_by_command) {
            const bool is_layer = std::find(command.layers.begin(), command.layers.end(), s) != command.layers.end();
            (*given)[index] = std::string(is_layer ? "--layer" : "--set") + " \"" + s + "\"";
        }
        for (const auto& [when, k] : keys_by_command) (*given)[when.first] = "--key \"" + k + "\"";
    }
    return std::nullopt;
}

}  // namespace ombrix_render
