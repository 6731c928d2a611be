#include "presets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/files/preset_file_cache.h"
#include "gradients/grd.h"
#include "patternoverlay/pat_file.h"
#include "host_numbers.h"

namespace ombrix_render {

namespace {

namespace fs = std::filesystem;

// A preset file path as the plug-in will look for it, for messages:
// backslashes are folder separators, and a relative path lies beside the
// project.
std::string PathOnDisk(std::string text, const std::string& project)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    if (!text.empty() && text[0] != '/' && !project.empty())
        return (fs::path(project).parent_path() / text).string();
    return text;
}

// The kinds of file the plug-ins read, known by the extension their
// parameter's name carries ("Grd File(.grd)"); the entry drawn is chosen
// by the parameter of the same stem ("Grd Index").
struct PresetKind {
    const char* extension;
    const char* entry;      // one entry, for messages
    const char* expected;   // what the reader takes
};
constexpr PresetKind kKinds[] = {
    {"(.grd)", "gradient", "a version 5 gradient file"},
    {"(.pat)", "pattern", "a version 1 pattern file"},
};

const PresetKind* KindOf(const std::string& param_name)
{
    for (const PresetKind& kind : kKinds)
        if (param_name.size() >= std::string(kind.extension).size() &&
            param_name.compare(param_name.size() - std::string(kind.extension).size(), std::string::npos,
                               kind.extension) == 0)
            return &kind;
    return nullptr;
}

// How many entries the plug-in's reader takes from the file.
size_t EntriesRead(const PresetKind& kind, const std::u16string& resolved)
{
    if (std::string(kind.extension) == "(.grd)") return Ombrix::GrdFile(resolved).items.size();
    return Ombrix::PatFile(resolved).items.size();
}

std::string Plural(size_t n, const std::string& word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

void WarnAboutPresetFiles(const hostemu::Host& host, const hostemu::Effect& effect, double time,
                          const std::set<int>& unused, std::ostream& out)
{
    for (const hostemu::ParamInfo& p : host.params()) {
        if (p.def.param_type != PF_Param_ARBITRARY_DATA || unused.count(p.index)) continue;
        const std::string text = effect.ValueAt(p.index, time).text;
        if (text.empty()) continue;
        const std::string shown = PathOnDisk(text, host.project_path());
        const std::string head = "warning: parameter \"" + p.name + "\": ";
        // The plug-in's own lookup: the file type is checked before the
        // file is opened, so a pipe or device is never waited on.
        const std::u16string resolved = Ombrix::ResolvePresetPath(host.project_path(), text);
        if (resolved.empty()) {
            out << head << "cannot read the file \"" << shown << "\" (missing, not a regular file or not "
                << "readable); the plug-in will render without it\n";
            continue;
        }
        const PresetKind* kind = KindOf(p.name);
        if (!kind) continue;
        const size_t entries = EntriesRead(*kind, resolved);
        if (entries == 0) {
            out << head << "the file \"" << shown << "\" holds no " << kind->entry
                << " the plug-in can read (it takes " << kind->expected
                << "); the plug-in will render without it\n";
            continue;
        }
        const std::string stem = p.name.substr(0, p.name.find(" File"));
        const int index_param = host.FindParam(stem + " Index");
        if (index_param <= 0) continue;
        // The entry the plug-in draws, by its own rule.
        const int32_t index = WholeNumberSent(effect.ValueAt(index_param, time).number);
        const size_t drawn = Ombrix::PresetItemIndex(index, entries);
        if (index < 0) {
            out << head << "the file \"" << shown << "\" holds " << Plural(entries, kind->entry) << " and \""
                << stem << " Index\" is " << index << ", which the plug-in takes as "
                << Ombrix::PresetIndexAsUnsigned(index) << " and counts round: it draws " << kind->entry << " "
                << drawn << "\n";
        } else if (size_t(index) >= entries) {
            out << head << "the file \"" << shown << "\" holds " << Plural(entries, kind->entry)
                << ", fewer than \"" << stem << " Index\" " << index << " asks for; the plug-in counts round"
                << " and draws " << kind->entry << " " << drawn << "\n";
        }
    }
}

}  // namespace ombrix_render
