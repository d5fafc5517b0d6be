#include "watch/watch_table.h"

#include <algorithm>
#include <mutex>

#include "lib/path_key.h"

namespace kvn {

void add_watch_table_entry(WatchTable& table, const std::filesystem::path& menu_path,
                           const std::filesystem::path& watched_path) {
    PathKey watched(watched_path);
    if (watched == PathKey(menu_path)) return;
    std::unique_lock guard(table.lock);
    bool known = std::any_of(table.pairs.begin(), table.pairs.end(),
                             [&](const auto& pair) { return PathKey(pair.first) == watched; });
    if (!known) table.pairs.emplace_back(watched_path, menu_path);
}

}  // namespace kvn
