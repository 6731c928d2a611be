#include "popup_sources.h"

#include <cstdint>
#include <string>

#include "host_numbers.h"

namespace ombrix_render {

namespace {

// The plug-ins' popup items that read a file or layer parameter. A row
// applies to a plug-in that has both the popup with that item and the
// parameter.
struct PopupSource {
    const char* popup;
    const char* item;
    const char* param;
};
constexpr PopupSource kSources[] = {
    {"Color Type", "Grd File", "Grd File(.grd)"},   // stroke
    {"Mode", "Grd File", "Grd File(.grd)"},         // gradient overlay
    {"Pattern", "Pat File", "Pat File(.pat)"},      // pattern overlay
    {"Color Type", "Layer", "Gradient Layer"},      // stroke
    {"Mode", "Layer", "Layer"},                     // gradient overlay
    {"Pattern", "Layer", "Pattern Layer"},          // pattern overlay
};

// The parameter of that name that takes a value (a group may share it).
const hostemu::ParamInfo* Param(const hostemu::Host& host, const std::string& name)
{
    for (const hostemu::ParamInfo& p : host.params())
        if (p.index > 0 && p.name == name && p.def.param_type != PF_Param_GROUP_START &&
            p.def.param_type != PF_Param_GROUP_END)
            return &p;
    return nullptr;
}

// The popup's 1-based number of ITEM, 0 where it has none.
int ItemNumber(const hostemu::ParamInfo& popup, const std::string& item)
{
    for (size_t i = 0; i < popup.popup_items.size(); ++i)
        if (popup.popup_items[i] == item) return int(i) + 1;
    return 0;
}

}  // namespace

std::set<int> WarnAboutPopupSources(const hostemu::Host& host, const hostemu::Effect& effect, double time,
                                    std::ostream& out)
{
    std::set<int> unused;
    for (const PopupSource& source : kSources) {
        const hostemu::ParamInfo* popup = Param(host, source.popup);
        const hostemu::ParamInfo* param = Param(host, source.param);
        if (!popup || !param || popup->def.param_type != PF_Param_POPUP) continue;
        const int item = ItemNumber(*popup, source.item);
        if (item == 0) continue;
        const bool is_layer = param->def.param_type == PF_Param_LAYER;
        const hostemu::Value value = effect.ValueAt(param->index, time);
        const bool given = is_layer ? value.layer != nullptr : !value.text.empty();
        // As the plug-in is handed it; a project may hold any number.
        const int64_t chosen = WholeNumberSent(effect.ValueAt(popup->index, time).number);
        const std::string popup_name = std::string("\"") + source.popup + "\"";
        const std::string param_name = std::string("\"") + source.param + "\"";
        if (given && chosen != item) {
            const std::string now = chosen >= 1 && uint64_t(chosen) <= popup->popup_items.size()
                                        ? popup->popup_items[size_t(chosen - 1)]
                                        : std::to_string(chosen);
            out << "warning: parameter " << param_name << " is not used: " << popup_name << " is " << now
                << ", not " << source.item << " (add --set \"" << source.popup << "=" << source.item
                << "\" to use it)\n";
            unused.insert(param->index);
        } else if (!given && chosen == item) {
            out << "warning: " << popup_name << " is " << source.item << " but " << param_name << " is not "
                << "given: the plug-in has nothing to draw with and leaves the layer as it is (give it with "
                << (is_layer ? "--layer \"" : "--set \"") << source.param << (is_layer ? "=FILE.png" : "=FILE")
                << "\")\n";
        }
    }
    return unused;
}

}  // namespace ombrix_render
