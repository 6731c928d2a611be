// Which settings of an effect's controls (popups, checkboxes, layers) make
// the plug-in show and enable a parameter it hides or disables now. Found
// by asking the plug-in: each other setting of each control in turn, then,
// for parameters no single change brings into use, each pair of settings
// of two controls, with an interface update after each change, as the
// host asks for one whenever a value changes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "hostemu/host.h"

namespace ombrix_render {

// A control at one setting; TEXT is the setting in words ("Three", "on",
// "a layer").
struct ControlSetting {
    int control = 0;
    hostemu::Value value;
    std::string text;
};

// Settings that together bring a parameter into use: one, or two of
// different controls.
using Condition = std::vector<ControlSetting>;

// A control's setting in words: a popup's item (its number when it names
// none), a checkbox on or off, a layer given or not.
std::string SettingText(const hostemu::ParamInfo& control, const hostemu::Value& value);

// Whether the plug-in shows and enables parameter INDEX on PROBE now.
bool InUse(const hostemu::Effect& probe, int index);

// For each parameter in TARGETS, the conditions that bring it into use on
// PROBE, whose interface has been updated for its values at SECONDS.
// PROBE's values are set back afterwards. Stops early, with what it found,
// when the plug-in fails an update.
std::map<int, std::vector<Condition>> FindDecidingSettings(hostemu::Host& host, hostemu::Effect& probe,
                                                           double seconds, const std::vector<int>& targets);

}  // namespace ombrix_render
