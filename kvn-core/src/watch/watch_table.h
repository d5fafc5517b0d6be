#pragma once

#include <filesystem>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace kvn {

// Watched paths that differ from the menu paths the user configured (a linked folder is
// watched at its target), so events can be shown under the menu path.
struct WatchTable {
    mutable std::shared_mutex lock;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> pairs;  // (watched, shown)
};

// Records (watched, menu path) unless the two are the same path; the first pair recorded
// for a watched path stays.
void add_watch_table_entry(WatchTable& table, const std::filesystem::path& menu_path,
                           const std::filesystem::path& watched_path);

}  // namespace kvn
