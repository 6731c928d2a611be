/*
 * Locates plug-in files by name in two folders derived from the running executable's own path: its
 * folder, then ../plugins beside it. Lookup returns the first .aex found in that order, while
 * listing and the no-such-plug-in message gather the stems of .aex files from the same folders.
 */
#include "plugins.h"

#include <filesystem>
#include <iostream>
#include <set>
#include <vector>

#include "exit_codes.h"
#include "options.h"

namespace ombrix_render {

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> PluginFolders()
{
    std::error_code ec;
    // The executable's path comes from /proc/self/exe; on failure no folder is searched, so
    // lookups return empty and no names are listed.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path dir = self.parent_path();
    return {dir, (dir / ".." / "plugins").lexically_normal()};
}

std::set<std::string> PluginNames()
{
    std::set<std::string> names;
    for (const fs::path& base : PluginFolders()) {
        std::error_code ec;
        // A missing or unreadable folder sets ec and iterates nothing instead of throwing.
        for (const auto& entry : fs::directory_iterator(base, ec))
            if (entry.path().extension() == ".aex") names.insert(entry.path().stem().string());
    }
    return names;
}

}  // namespace

std::string FindPlugin(const std::string& arg)
{
    // Any slash or the .aex extension marks a path, returned unchecked; a name like "shadow"
    // becomes <folder>/shadow.aex.
    if (arg.find('/') != std::string::npos || fs::path(arg).extension() == ".aex") return arg;
    for (const fs::path& base : PluginFolders()) {
        std::error_code ec;
        if (fs::is_regular_file(base / (arg + ".aex"), ec))
            return (base / (arg + ".aex")).lexically_normal().string();
    }
    return "";
}

std::string FoundPlugins()
{
    const std::set<std::string> names = PluginNames();
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text.empty() ? "(none found beside this command or in ../plugins)" : text;
}

int NoSuchPlugin(const std::string& name)
{
    std::cerr << "error: no plug-in named \"" << name << "\" beside this command or in ../plugins";
    const std::set<std::string> found = PluginNames();
    const std::vector<std::string> near = ClosestNames(std::vector<std::string>(found.begin(), found.end()), name, 3);
    for (size_t i = 0; i < near.size(); ++i) std::cerr << (i == 0 ? "; closest plug-in names: " : ", ") << near[i];
    if (found.empty()) std::cerr << "; no plug-ins found there";
    std::cerr << " (a plug-in file elsewhere is given by its path: ./" << name << ".aex)\n";
    return kBadInput;
}

}  // namespace ombrix_render
