/*
 * Finds which control settings bring hidden or disabled parameters into use by changing a probe
 * effect's values and asking the plug-in to update its interface. OtherSettings lists each
 * alternative setting of every popup, checkbox and layer control. FindDecidingSettings tries each
 * of those alone, then pairs on different controls for the targets still unexplained, restoring
 * the original values after every try. SettingText gives each setting its words.
 */
#include "interface_deciders.h"

#include <cstdint>
#include <utility>

#include "host_numbers.h"
#include "options.h"

namespace ombrix_render {

namespace {

bool IsControl(const hostemu::ParamInfo& p)
{
    const PF_ParamType type = p.def.param_type;
    // Parameter index 0 never counts as a control, whatever its type.
    return p.index > 0 && (type == PF_Param_POPUP || type == PF_Param_CHECKBOX || type == PF_Param_LAYER);
}

// Every setting of every control but the one it has now.
std::vector<ControlSetting> OtherSettings(const hostemu::Host& host, const hostemu::Effect& probe, double seconds)
{
    std::vector<ControlSetting> others;
    for (const hostemu::ParamInfo& control : host.params()) {
        if (!IsControl(control)) continue;
        const hostemu::Value now = probe.ValueAt(control.index, seconds);
        std::vector<hostemu::Value> values;
        switch (control.def.param_type) {
        case PF_Param_POPUP:
            // Popup items are numbered from 1, and separators and the current item are skipped.
            // With items A, a separator and C, and current value 1, only 3 is offered.
            for (size_t i = 0; i < control.popup_items.size(); ++i)
                if (!IsSeparator(control.popup_items[i]) && int64_t(i) + 1 != WholeNumberSent(now.number))
                    values.push_back(hostemu::Value::Number(double(i + 1)));
            break;
        // A checkbox's only other setting is its opposite; any nonzero value counts as on.
        case PF_Param_CHECKBOX: values.push_back(hostemu::Value::Number(now.number != 0 ? 0 : 1)); break;
        default: {
            // A layer control flips between no layer and a single opaque white 8-bit pixel.
            hostemu::Image one_pixel(1, 1, hostemu::Depth::k8);
            one_pixel.at<PF_Pixel8>(0, 0) = PF_Pixel8{255, 255, 255, 255};
            values.push_back(now.layer ? hostemu::Value::NoLayer() : hostemu::Value::Layer(std::move(one_pixel)));
        }
        }
        for (hostemu::Value& v : values) {
            std::string text = SettingText(control, v);
            others.push_back({control.index, std::move(v), std::move(text)});
        }
    }
    return others;
}

}  // namespace

std::string SettingText(const hostemu::ParamInfo& control, const hostemu::Value& value)
{
    switch (control.def.param_type) {
    case PF_Param_POPUP: {
        // The value is rounded as the plug-in receives it. An item number outside the list, such
        // as 0, or 7 with three items, is shown as the number.
        const int32_t item = WholeNumberSent(value.number);
        if (item >= 1 && size_t(item) <= control.popup_items.size()) return control.popup_items[size_t(item) - 1];
        return std::to_string(item);
    }
    case PF_Param_CHECKBOX: return value.number != 0 ? "on" : "off";
    default: return value.layer ? "a layer" : "no layer";
    }
}

bool InUse(const hostemu::Effect& probe, int index) { return !probe.hidden(index) && !probe.disabled(index); }

std::map<int, std::vector<Condition>> FindDecidingSettings(hostemu::Host& host, hostemu::Effect& probe,
                                                           double seconds, const std::vector<int>& targets)
{
    std::map<int, std::vector<Condition>> found;
    const std::vector<ControlSetting> others = OtherSettings(host, probe, seconds);
    std::map<int, hostemu::Value> now;
    // The values at SECONDS are captured before anything changes, so each try can be undone.
    // emplace keeps one entry per control even when it has several settings.
    for (const ControlSetting& s : others) now.emplace(s.control, probe.ValueAt(s.control, seconds));
    // Tries CONDITION: true when it could be asked.
    auto ask = [&](const Condition& condition, const std::vector<int>& of) {
        for (const ControlSetting& s : condition) probe.SetValue(s.control, s.value);
        const bool answered = probe.UpdateParamsUI() == PF_Err_NONE;
        if (answered)
            for (int index : of) {
                bool touched = false;
                // A target that the condition itself sets is not recorded for that condition.
                for (const ControlSetting& s : condition) touched |= s.control == index;
                if (!touched && InUse(probe, index)) found[index].push_back(condition);
            }
        // The original values are put back and the interface updated again even when the first
        // update failed. The try reports success only when both updates succeed.
        for (const ControlSetting& s : condition) probe.SetValue(s.control, now.at(s.control));
        return answered && probe.UpdateParamsUI() == PF_Err_NONE;
    };
    // The first failed update ends the search, and the conditions found so far are returned.
    for (const ControlSetting& s : others)
        if (!ask({s}, targets)) return found;
    std::vector<int> left;
    for (int index : targets)
        if (!found.count(index)) left.push_back(index);
    if (left.empty()) return found;
    // Pairs are tried only for targets that no single setting brought into use, and two settings
    // of one control are never paired. With n settings, that makes at most n(n-1)/2 tries.
    for (size_t i = 0; i < others.size(); ++i)
        for (size_t j = i + 1; j < others.size(); ++j)
            if (others[i].control != others[j].control && !ask({others[i], others[j]}, left)) return found;
    return found;
}

}  // namespace ombrix_render
