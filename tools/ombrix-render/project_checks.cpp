/*
 * Reads a project's set and key lines against the host's parameter list and writes warnings for
 * lines the host would take silently. WarnAboutProjectLines drops lines whose index is 0 or out of
 * range, checks each popup line's number at once, then groups the lines by parameter, in file
 * order, for the duplicate and keyframe checks. NumberedItems and IsPopupItem describe popups for
 * other checks too. Only text goes to the stream; nothing is changed.
 */
#include "project_checks.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>

#include "host_numbers.h"
#include "options.h"

namespace ombrix_render {

namespace {

// "line 4", "lines 4 and 6", "lines 4, 5 and 6".
std::string LineList(const std::vector<int>& numbers)
{
    std::string text = numbers.size() == 1 ? "line " : "lines ";
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += i + 1 == numbers.size() ? " and " : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Named(const hostemu::Host& host, int index)
{
    // INDEX must lie within the host's parameter list; both callers pass only indices already
    // range-checked.
    return Quoted(host.params()[size_t(index)].name) + " (parameter " + std::to_string(index) + ")";
}

std::string Seconds(double seconds)
{
    char text[32];
    // %.10g drops trailing zeros, so 1.5 prints as 1.5 and 2.0 as 2.
    std::snprintf(text, sizeof text, "%.10g", seconds);
    return text;
}

// Only counts of two or more reach here, so 2 reads "both" and 3 or more read "all".
const char* BothOrAll(size_t count) { return count == 2 ? " both " : " all "; }

void WarnAboutPopupNumber(const hostemu::Host& host, const ProjectLine& line, const std::string& where,
                          std::ostream& out)
{
    const hostemu::ParamInfo& popup = host.params()[size_t(line.index)];
    // The stored number is tested as the plug-in will receive it, so 0 or a number past the last
    // item warns.
    const double stored = ProjectNumber(line);
    if (IsPopupItem(popup, stored)) return;
    const int32_t sent = WholeNumberSent(stored);
    out << "warning: " << where << ": " << Named(host, line.index) << " has no item " << sent
        << ": its items count from 1 (" << NumberedItems(popup)
        << "), while --list-params counts parameters from 0; the plug-in is handed " << sent
        << " as stored, as a host hands a saved project's value, and takes it as none of its items\n";
}

// Lines of one parameter in file order: the sets given more than once, and
// sets and keyframes that replace each other, as the host applies them
// one after the other.
void WarnAboutOneParameter(const hostemu::Host& host, int index, const std::vector<const ProjectLine*>& given,
                           const std::string& project_name, std::ostream& out)
{
    const std::string name = Named(host, index);
    std::vector<int> sets;
    std::map<double, std::vector<int>> keys_at;
    std::vector<int> keys_in_force;   // since the last set
    // Keyframes gather until a set line, which warns about them and clears them, since a set
    // replaces them.
    for (const ProjectLine* line : given) {
        if (line->keyframe) {
            keys_at[line->seconds].push_back(line->line);
            keys_in_force.push_back(line->line);
            continue;
        }
        if (!keys_in_force.empty())
            out << "warning: " << project_name << ": line " << line->line << " (" << Quoted(line->text)
                << ") drops the keyframes of " << name << " on " << LineList(keys_in_force)
                << ": a set line makes the parameter constant\n";
        keys_in_force.clear();
        sets.push_back(line->line);
    }
    if (sets.size() > 1) {
        const ProjectLine* last = nullptr;
        for (const ProjectLine* line : given)
            if (!line->keyframe) last = line;
        out << "warning: " << project_name << ": " << LineList(sets) << BothOrAll(sets.size()) << "set " << name
            << "; the last, line " << last->line << " (" << Quoted(last->text)
            << "), is the one the host keeps: give it once\n";
    }
    // keys_at groups keyframes by exact seconds, so 1 and 1.0 fall together while 1 and 1.0000001
    // do not.
    for (const auto& [seconds, lines] : keys_at)
        if (lines.size() > 1)
            out << "warning: " << project_name << ": " << LineList(lines) << BothOrAll(lines.size()) << "give " << name
                << " a keyframe at " << Seconds(seconds) << " s; the last, line " << lines.back()
                << ", is the one the host keeps: give one\n";
    if (!keys_in_force.empty()) {
        std::vector<const ProjectLine*> unused;
        for (const ProjectLine* line : given)
            if (!line->keyframe && line->line < keys_in_force.front()) unused.push_back(line);
        std::vector<int> numbers;
        for (const ProjectLine* line : unused) numbers.push_back(line->line);
        if (!unused.empty()) {
            out << "warning: " << project_name << ": ";
            if (unused.size() == 1) out << "line " << unused[0]->line << " (" << Quoted(unused[0]->text) << ") is";
            else out << LineList(numbers) << " are";
            out << " not used: " << name << " has keyframes (" << LineList(keys_in_force)
                << "), which give its value at every time; give that value as a keyframe instead\n";
        }
    }
}

}  // namespace

std::string NumberedItems(const hostemu::ParamInfo& popup)
{
    std::vector<std::string> items;
    // Separators are left out but still count, so the numbers shown stay the positions the plug-in
    // is handed.
    for (size_t i = 0; i < popup.popup_items.size(); ++i)
        if (!IsSeparator(popup.popup_items[i])) items.push_back(std::to_string(i + 1) + " " + popup.popup_items[i]);
    // Lists longer than eight show the first two, an ellipsis and the last: ten items give "1 A, 2
    // B, ..., 10 J".
    constexpr size_t kShownWhole = 8;
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items.size() > kShownWhole && i >= 2 && i + 1 < items.size()) {
            if (i == 2) text += ", ...";
            continue;
        }
        text += (i > 0 ? ", " : "") + items[i];
    }
    return text;
}

bool IsPopupItem(const hostemu::ParamInfo& popup, double value)
{
    // Items count from 1, so 0 and anything past the item count fall outside; separators count as
    // items here.
    const int32_t sent = WholeNumberSent(value);
    return sent >= 1 && size_t(sent) <= popup.popup_items.size();
}

void WarnAboutProjectLines(const hostemu::Host& host, const std::vector<ProjectLine>& lines,
                           const std::string& project_name, std::ostream& out)
{
    std::map<int, std::vector<const ProjectLine*>> by_param;
    for (const ProjectLine& line : lines) {
        // Index 0 and indices outside the parameter list are skipped before any lookup.
        if (line.index <= 0 || size_t(line.index) >= host.params().size()) continue;
        if (host.params()[size_t(line.index)].def.param_type == PF_Param_POPUP)
            WarnAboutPopupNumber(host, line, project_name + ": line " + std::to_string(line.line) + " (" +
                                                 Quoted(line.text) + ")",
                                 out);
        // The pointers point into LINES, which must outlive by_param; file order within each
        // parameter is kept.
        by_param[line.index].push_back(&line);
    }
    for (const auto& [index, given] : by_param) WarnAboutOneParameter(host, index, given, project_name, out);
}

}  // namespace ombrix_render
