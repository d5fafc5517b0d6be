/*
 * Keeps cached folder listings in step with changed sort orders and filter rules, and collects the
 * web links among the cached entries. Sorting and reading order files happen outside the map lock,
 * which is held only to take a snapshot, to swap a result in or to walk the entries. Orders change
 * in memory first and are written to their files afterwards. Replaced configs are new objects, so
 * a reader holding an old one keeps a consistent view.
 */
#include "cache/cache_order.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>

#include "cache/entry_update.h"
#include "cache/folder_cache_state.h"
#include "cache/folder_reload.h"
#include "config/config.h"
#include "entry/menu_entry.h"
#include "filter/folder_rule.h"
#include "sort/menu_order.h"
#include "sort/natural_order.h"
#include "sort/order_file.h"
#include "sort/order_stores.h"

namespace kvn {

namespace fs = std::filesystem;

// Sorts a copy of the listing without the lock and puts it back only if the slot was not changed
// meanwhile. A folder that is not cached is left alone.
void resort_cached_folder(FolderCache& cache, const fs::path& folder) {
    const PathKey key(folder);
    SharedEntries started_from;
    std::vector<std::string> hidden_desktop_names;
    std::vector<fs::path> timed_out;
    {
        const MapsReader locked = FolderCacheState::maps(cache).read();
        auto it = locked->slots.find(key);
        if (it == locked->slots.end()) return;
        // Counts as a use of the folder, so the slot gets a fresh access stamp.
        it->second.store_stamp(FolderCacheState::access_counter(cache).fetch_add(1));
        started_from = it->second.entries;
        hidden_desktop_names = it->second.hidden_desktop_names;
        timed_out = it->second.timed_out;
    }

    std::vector<MenuEntry> sorted;
    if (started_from) sorted = started_from->copy_entries();
    const std::shared_ptr<const Config> config = config_for_path(cache, folder);
    if (config) {
        // The folder's sort mode gives the base order, and the stored orders are applied on top,
        // so this sequence matters. Without a config the entries keep their old order.
        sort_part_parallel(std::span<MenuEntry>(sorted), folder_sort_mode(*config, folder));
        sort_listing_from_stores(cache, *config, folder, sorted);
    }

    MapsWriter locked = FolderCacheState::maps(cache).write();
    auto it = locked->slots.find(key);
    // Another thread may have dropped or refilled the slot during the sort; its newer listing
    // wins. Comparing pointers is enough because started_from keeps the old list alive, so its
    // address cannot be reused.
    if (it == locked->slots.end() || it->second.entries != started_from) return;
    cache.insert_cached_folder(locked, folder, make_shared_entries(std::move(sorted)), std::move(hidden_desktop_names),
                               std::move(timed_out));
}

// Returns false when there was no manual order to remove, and then touches no file. If writing
// fails, the error is returned but the order is already gone from memory and the listing
// re-sorted.
IoResult<bool> reset_manual_order(FolderCache& cache, const fs::path& folder) {
    if (!remove_manual_order(cache, folder)) return false;
    resort_cached_folder(cache, folder);

    const PathKey key(folder);
    const std::vector<fs::path> roots = order_file_roots_holding(cache, folder);
    auto written = rewrite_order_files(cache, snapshot_manual_orders(cache), roots,
                                       [&key](const fs::path&, ManualOrders& file_orders) { file_orders.erase(key); });
    if (!written) return std::unexpected(std::move(written.error()));
    return true;
}

void replace_folder_rules(FolderCache& cache, const std::vector<FolderFilter>& rules, const fs::path& folder) {
    auto rules_copy = [&rules] {
        std::vector<FolderFilter> copy;
        copy.reserve(rules.size());
        for (const FolderFilter& rule : rules) copy.push_back(clone_folder_filter(rule));
        return copy;
    };
    {
        auto menus = cache.menu_configs.write();
        for (MenuRootConfig& menu : *menus) {
            if (!menu.config) continue;
            // Configs are shared, so a copy is changed and swapped in rather than the object
            // others may be reading.
            auto changed = std::make_shared<Config>(*menu.config);
            changed->folder_filter = rules_copy();
            menu.config = std::move(changed);
        }
        std::shared_ptr<Config> current;
        if (const auto config = cache.current_config()) current = std::make_shared<Config>(*config);
        if (current) {
            current->folder_filter = rules_copy();
            // The menu with the current root gets the very object that becomes the current config,
            // so the two cannot drift apart. Only the first match is replaced.
            const PathKey root(current->root);
            for (MenuRootConfig& menu : *menus) {
                if (PathKey(menu.root) != root) continue;
                menu.config = current;
                break;
            }
            *cache.config.write() = std::move(current);
        }
    }
    // Comes after the configs are in place, so a listing rebuilt from here on finds the new rules.
    MapsWriter locked = FolderCacheState::maps(cache).write();
    forget_cached_below(locked, folder);
}

std::vector<fs::path> reload_order_files(FolderCache& cache) {
    // The files are read before the lock is taken: a slow drive must not stall every sort.
    std::vector<std::pair<fs::path, ManualOrders>> loaded;
    for (fs::path& root : order_file_roots(cache)) {
        // A root whose order file cannot be loaded is skipped; the others are still merged.
        if (auto lists = load_folder_order(root)) loaded.emplace_back(std::move(root), std::move(*lists));
    }
    std::vector<fs::path> changed = merge_order_files(cache, loaded);
    // dedup_sorted_paths needs equal paths side by side, so the sort uses the same PathKey
    // comparison as the rest of the cache.
    std::stable_sort(changed.begin(), changed.end(),
                     [](const fs::path& a, const fs::path& b) { return PathKey(a) < PathKey(b); });
    dedup_sorted_paths(changed);
    for (const fs::path& folder : changed) cache.invalidate_cached_folder(folder);
    return changed;
}

// Holds an iterator into the locked maps, so the walk must end before the reader lock is released.
CachedWebLinks::CachedWebLinks(const MapsReader& locked, std::vector<fs::path> folders)
    : maps_(locked.get()), slot_(maps_.slots.begin()) {
    folders_.reserve(folders.size());
    for (const fs::path& folder : folders) folders_.emplace_back(folder);
}

// Gives one link per call and resumes where the last call stopped. Returning from inside the loop
// skips its step, so slot_ stays put, and entry_ has already moved past the link returned.
std::optional<fs::path> CachedWebLinks::next_cached_web_link() {
    for (; slot_ != maps_.slots.end(); ++slot_, entry_ = 0) {
        const auto& entries = slot_->second.entries;
        if (!entries) continue;
        while (entry_ < entries->size()) {
            const MenuEntry& entry = (*entries)[entry_++];
            if (entry.extension != "url" && entry.extension != "webloc") continue;
            if (entry.only_in_search || entry.sample) continue;
            fs::path path = entry_path(entry);
            const PathKey key(path);
            for (const PathKey& folder : folders_) {
                if (key.is_at_or_below(folder)) return path;
            }
        }
    }
    return std::nullopt;
}

// The same link can sit in several cached listings, so the result is sorted and stripped of
// duplicates, after the lock is released. Folders that are not cached contribute nothing, since no
// disk is read.
std::vector<fs::path> cached_web_links(FolderCache& cache, std::vector<fs::path> folders) {
    std::vector<fs::path> links;
    {
        const MapsReader locked = FolderCacheState::maps(cache).read();
        CachedWebLinks walk(locked, std::move(folders));
        while (auto link = walk.next_cached_web_link()) links.push_back(std::move(*link));
    }
    std::sort(links.begin(), links.end(), [](const fs::path& a, const fs::path& b) { return PathKey(a) < PathKey(b); });
    dedup_sorted_paths(links);
    return links;
}

}  // namespace kvn
