#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "read/folder_read.h"

namespace kvn {

class FolderCache;

// Reads a cached folder again and brings its slot up to date. True when the cached state
// changed or may be stale (replaced, forgotten, or not stored); false when the new listing
// equals the cached one, which then stays the same shared object.
bool reload_folder(FolderCache& cache, const std::filesystem::path& path);

// Each reload below re-reads the chosen cached folders on a "reload-help" pool and returns
// the folders whose cached state changed, in the order they were finished.

// Every cached folder at or below one of the paths.
std::vector<std::filesystem::path> reload_cached_below(const std::shared_ptr<FolderCache>& cache,
                                                       const std::vector<std::filesystem::path>& paths);
// Every cached folder at or below one of the paths that was written to at or after `since`
// (or cannot be asked): what a watch set up after the folders were read may have missed.
std::vector<std::filesystem::path> reload_cached_written_since(const std::shared_ptr<FolderCache>& cache,
                                                               const std::vector<std::filesystem::path>& paths,
                                                               std::filesystem::file_time_type since);
// Every cached folder whose read left `path` unanswered.
std::vector<std::filesystem::path> reload_cached_matching(const std::shared_ptr<FolderCache>& cache,
                                                          const std::filesystem::path& path);
// Every cached folder.
std::vector<std::filesystem::path> reload_all_cached(const std::shared_ptr<FolderCache>& cache);
// Once the cache holds new rules for the folders at or below the paths: the reads under way
// there, begun with the old rules, store nothing (FolderCache::rules_changed_below), and every
// folder there that is cached or was being read is read again.
std::vector<std::filesystem::path> reload_for_rules_below(const std::shared_ptr<FolderCache>& cache,
                                                          const std::vector<std::filesystem::path>& paths);

// Who hears of the folders a reload changed; called only with a non-empty list.
using ReloadNotifier = std::function<void(std::vector<std::filesystem::path> changed)>;

// The re-read of one cached folder that a watcher thread hands over.
struct ReloadJob {
    std::filesystem::path path;
    std::shared_ptr<FolderCache> cache;
    ReloadNotifier notifier;
};

// Re-reads the folder when it is cached; tells the notifier when its listing changed.
void reload_cached_job(const ReloadJob& job);

// The main menu root and every other menu root, each with the configuration that governs it.
std::vector<MenuRootConfig> menu_configs_from_config(const FolderCache& cache);

// The roots of the menus that keep their manual order file in the menu folder, each once,
// fewest components first.
std::vector<std::filesystem::path> order_file_roots(const FolderCache& cache);

// Removes every path equal (by components) to the last one kept before it.
void dedup_sorted_paths(std::vector<std::filesystem::path>& paths);

}  // namespace kvn
