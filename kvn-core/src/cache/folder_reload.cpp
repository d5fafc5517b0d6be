#include "cache/folder_reload.h"

#include <algorithm>

#include "cache/folder_cache.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

bool same_entries(const std::vector<MenuEntry>& a, const std::vector<MenuEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same_entry);
}

}  // namespace

bool reload_folder(FolderCache& cache, const fs::path& path) {
    FolderCache::ReadToken token = cache.begin_folder_read(path);
    FolderReadResult read = read_folder_entries(cache, path, cache.timings.foreground_limit, false);
    if (!read) {
        {
            std::unique_lock lock(cache.maps_lock);
            token.end(cache.maps);
        }
        cache.invalidate_cached_folder(path);
        return true;
    }

    std::unique_lock lock(cache.maps_lock);
    if (!token.end(cache.maps)) return true;
    if (!cache.timed_out_still_pending(read->unanswered_paths)) {
        forget_cached_folder(cache.maps, path);
        return true;
    }
    auto it = cache.maps.slots.find(PathKey(path));
    if (it != cache.maps.slots.end() && it->second.entries && same_entries(*it->second.entries, read->entries) &&
        it->second.hidden_desktop_names == read->hidden_desktop_names) {
        it->second.timed_out = std::move(read->unanswered_paths);
        return false;
    }
    cache.insert_cached_folder(cache.maps, path, std::make_shared<std::vector<MenuEntry>>(std::move(read->entries)),
                               std::move(read->hidden_desktop_names), std::move(read->unanswered_paths));
    return true;
}

}  // namespace kvn
