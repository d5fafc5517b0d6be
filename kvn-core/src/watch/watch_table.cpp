/*
 * Keeps the list of (watched, shown) pairs by which a path in one place stands for a path in
 * another. Paths are compared as PathKey values, not as raw paths. Each function builds the keys
 * of its arguments first, then searches and changes the list under one exclusive lock, so two
 * threads cannot both find a pair absent and add it twice.
 */
#include "watch/watch_table.h"

#include <algorithm>
#include <mutex>
#include <string_view>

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

namespace {

// Whether the pair shows `watched` at `shown`: the same relative rest below both of its paths.
bool pair_shows(const std::pair<std::filesystem::path, std::filesystem::path>& pair, const PathKey& watched,
                const PathKey& shown) {
    const PathKey pair_watched(pair.first);
    const PathKey pair_shown(pair.second);
    if (!watched.is_at_or_below(pair_watched) || !shown.is_at_or_below(pair_shown)) return false;
    const auto rest = [](const PathKey& path, const PathKey& top) {
        // The cut also skips the slash after the top. For top "/srv/a" it is 7, so "/srv/a/b"
        // leaves "b"; "/" already ends in its slash, so there it is 1. A path equal to its top
        // leaves an empty rest.
        const std::size_t cut = top.str() == "/" ? 1 : top.str().size() + 1;
        return path.str().size() > cut ? std::string_view(path.str()).substr(cut) : std::string_view();
    };
    return rest(watched, pair_watched) == rest(shown, pair_shown);
}

}  // namespace

bool add_watch_table_alias(WatchTable& table, const std::filesystem::path& shown_path,
                           const std::filesystem::path& watched_path) {
    const PathKey watched(watched_path);
    const PathKey shown(shown_path);
    if (watched == shown) return false;
    std::unique_lock guard(table.lock);
    // A pair for a parent folder is enough to refuse the new one: (/data, /menu) already shows
    // /data/x at /menu/x.
    if (std::any_of(table.pairs.begin(), table.pairs.end(),
                    [&](const auto& pair) { return pair_shows(pair, watched, shown); }))
        return false;
    table.pairs.emplace_back(watched_path, shown_path);
    return true;
}

void remove_watch_table_pair(WatchTable& table, const std::filesystem::path& watched_path,
                             const std::filesystem::path& shown_path) {
    const PathKey watched(watched_path);
    const PathKey shown(shown_path);
    std::unique_lock guard(table.lock);
    // Both sides must match, so other aliases of the same watched path stay. An absent pair
    // changes nothing.
    std::erase_if(table.pairs, [&](const auto& pair) {
        return PathKey(pair.first) == watched && PathKey(pair.second) == shown;
    });
}

}  // namespace kvn
