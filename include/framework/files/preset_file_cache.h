// Loaded preset files, shared between renders and kept per resolved path so
// that a file is parsed once, not once per render.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Ombrix {

// A preset index as the plug-ins count with it: widened with its sign to
// 64 bits, then taken as unsigned (-1 is 2^64 - 1).
inline uint64_t PresetIndexAsUnsigned(int32_t index) { return static_cast<uint64_t>(static_cast<int64_t>(index)); }
// Which of COUNT items (COUNT > 0) the index picks: that number modulo
// COUNT, so an index past the items counts round from the first.
inline size_t PresetItemIndex(int32_t index, size_t count)
{
    return static_cast<size_t>(PresetIndexAsUnsigned(index) % count);
}

// A preset file as loaded: the items decoded before any failure, in file
// order. A concrete file type loads itself completely in its constructor
// (from the resolved path) and is never changed afterwards.
template <class Item>
struct PresetFile {
    using ItemType = Item;

    explicit PresetFile(std::u16string resolved_path) : path(std::move(resolved_path)) {}

    // The item PresetItemIndex picks; empty when the file holds no items.
    std::shared_ptr<const Item> ItemAt(int32_t index) const
    {
        if (items.empty()) return {};
        return items[PresetItemIndex(index, items.size())];
    }

    std::u16string path;
    bool loaded = false;
    std::string message;   // the loader's failure text, kept and never shown
    std::vector<std::shared_ptr<const Item>> items;
};

// The path of an existing file named by path: as given, or else joined to
// the folder of the project file with a backslash. Empty when neither
// names a regular file or either text is not UTF-8.
std::u16string ResolvePresetPath(const std::string& project_path, const std::string& path);

// One per plug-in module. File is a PresetFile type constructible from its
// resolved path. Renders on any thread share it; one mutex guards the map
// and is held while a file not yet cached is loaded.
template <class File>
class PresetFileCache {
public:
    using Item = typename File::ItemType;

    PresetFileCache() = default;
    PresetFileCache(const PresetFileCache&) = delete;
    PresetFileCache& operator=(const PresetFileCache&) = delete;

    // The item at index of the file the path resolves to, loading the file
    // on first use. A path that resolves to nothing makes no entry, so a
    // file created later is found next time. A file that loads with no
    // items is kept too and not read again until Clear.
    std::shared_ptr<const Item> Get(const std::string& project_path, const std::string& path,
                                    int32_t index)
    {
        const std::u16string key = ResolvePresetPath(project_path, path);
        if (key.empty()) return {};

        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = files_.find(key);
        if (found != files_.end()) return found->second->ItemAt(index);

        auto file = std::make_shared<const File>(key);
        files_.insert_or_assign(key, file);
        return file->ItemAt(index);
    }

    // Forgets every file; renders that hold items keep them alive.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        files_.clear();
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::u16string, std::shared_ptr<const File>> files_;
};

}  // namespace Ombrix
