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

// Records (watched, shown) for a folder a level reaches through a link, beside other pairs of
// the same watched path: several links may lead to one folder. Nothing is recorded when the
// two are the same path or the table already shows the watched path at the shown one; true
// when the pair was recorded.
bool add_watch_table_alias(WatchTable& table, const std::filesystem::path& shown_path,
                           const std::filesystem::path& watched_path);

// Takes the pair out again.
void remove_watch_table_pair(WatchTable& table, const std::filesystem::path& watched_path,
                             const std::filesystem::path& shown_path);

}  // namespace kvn
