/*
 * Re-reads cached folders and reports which of them changed. The bulk reloads share one path: a
 * predicate picks slots under the read lock, the picks are copied into jobs, and a pool works
 * through them with no lock of the cache held here. A single folder goes through a read token, a
 * disk read, a comparison outside the lock and a last check under the write lock before anything
 * is stored. The remaining functions list the menu roots with their configurations and remove
 * repeated paths.
 */
#include "cache/folder_reload.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

#include "cache/folder_cache.h"
#include "cache/folder_cache_state.h"
#include "cache/pool_workers.h"
#include "config/config.h"
#include "pool/reader_pool.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

bool same_entries(const EntryList& a, const std::vector<MenuEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same_entry);
}

// The cached folders the choice takes, copied under the read lock.
template <class Choose>
std::vector<PoolJob> choose_cached(FolderCache& cache, const Choose& choose) {
    // The jobs own copies of the paths, so they stay valid when slots come and go after the lock
    // is released.
    std::vector<PoolJob> jobs;
    const MapsReader locked = FolderCacheState::maps(cache).read();
    for (const auto& [key, slot] : locked->slots) {
        if (choose(key, slot)) jobs.push_back(PoolJob{key.path(), 0});
    }
    return jobs;
}

std::vector<fs::path> reload_jobs(const std::shared_ptr<FolderCache>& cache, std::vector<PoolJob> jobs) {
    if (jobs.empty()) return {};
    // The list is shared with the workers, so it is taken out under its mutex.
    auto changed = std::make_shared<ChangedPaths>();
    run_reader_pool(reload_pool_name, std::move(jobs), reload_pool_worker(cache, changed));
    std::lock_guard lock(changed->mutex);
    return std::move(changed->paths);
}

// The root counts as one component, so "/" gives 1, "/home" gives 2 and "/home/a" gives 3. An
// empty path gives 0.
std::size_t component_count(const fs::path& path) {
    const PathKey key(path);
    const std::string& text = key.str();
    if (text.empty()) return 0;
    if (text == "/") return 1;
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '/')) + 1;
}

}  // namespace

bool reload_folder(FolderCache& cache, const fs::path& path) {
    // Begun before the disk is read, so that a change to the cache's view of the folder during the
    // read shows when the token is ended.
    FolderCache::ReadToken token = cache.begin_folder_read(path);
    FolderReadResult read = read_folder_entries(cache, path, cache.timings.foreground_limit, false);
    if (!read) {
        {
            // The token is ended in a block of its own so that the write lock is gone before the
            // call below, which is not handed the lock.
            MapsWriter locked = FolderCacheState::maps(cache).write();
            token.end(locked);
        }
        cache.invalidate_cached_folder(path);
        return true;
    }

    // Compared with no lock held; the slot is kept only when it still holds what was compared.
    // Holding the old listing here also frees it after the lock is given back.
    const PathKey key(path);
    SharedEntries cached;
    {
        const MapsReader locked = FolderCacheState::maps(cache).read();
        if (auto it = locked->slots.find(key); it != locked->slots.end()) cached = it->second.entries;
    }
    const bool same_listing = cached && same_entries(*cached, read->entries);

    MapsWriter locked = FolderCacheState::maps(cache).write();
    // The token no longer stands, so the new listing is dropped; the caller hears true because the
    // slot may be stale.
    if (!token.end(locked)) return true;
    // The unanswered paths are checked under the same write lock as the store. When the check
    // fails, the folder is forgotten rather than stored with an outdated list of them.
    if (!cache.timed_out_still_pending(read->unanswered_paths)) {
        forget_cached_folder(locked, path);
        return true;
    }
    // Looked up again because the slot may have been replaced or removed between the two locks.
    // Comparing the pointers is enough: `cached` keeps the old listing alive, so its address
    // cannot belong to a newer one.
    auto it = locked->slots.find(key);
    if (same_listing && it != locked->slots.end() && it->second.entries == cached &&
        it->second.hidden_desktop_names == read->hidden_desktop_names) {
        // The listing is the same, but the set of unanswered paths may not be, and
        // reload_cached_matching picks folders by it.
        it->second.timed_out = std::move(read->unanswered_paths);
        return false;
    }
    cache.insert_cached_folder(locked, path, make_shared_entries(std::move(read->entries)),
                               std::move(read->hidden_desktop_names), std::move(read->unanswered_paths));
    return true;
}


std::vector<fs::path> reload_cached_below(const std::shared_ptr<FolderCache>& cache, const std::vector<fs::path>& paths) {
    std::vector<PathKey> tops;
    tops.reserve(paths.size());
    // The keys are built once here rather than for each cached folder the predicate looks at.
    for (const fs::path& path : paths) tops.emplace_back(path);
    return reload_jobs(cache, choose_cached(*cache, [&tops](const PathKey& key, const CacheSlot&) {
                           return std::any_of(tops.begin(), tops.end(),
                                              [&key](const PathKey& top) { return key.is_at_or_below(top); });
                       }));
}

std::vector<fs::path> reload_cached_written_since(const std::shared_ptr<FolderCache>& cache,
                                                  const std::vector<fs::path>& paths, fs::file_time_type since) {
    std::vector<PathKey> tops;
    tops.reserve(paths.size());
    for (const fs::path& path : paths) tops.emplace_back(path);
    std::vector<PoolJob> below = choose_cached(*cache, [&tops](const PathKey& key, const CacheSlot&) {
        return std::any_of(tops.begin(), tops.end(), [&key](const PathKey& top) { return key.is_at_or_below(top); });
    });
    // Asked with no lock of the cache held.
    std::erase_if(below, [since](const PoolJob& job) {
        std::error_code error;
        const fs::file_time_type written = fs::last_write_time(job.path, error);
        // A folder whose time cannot be read stays in the list: one extra read costs less than a
        // stale listing. A time equal to `since` stays too.
        return !error && written < since;
    });
    return reload_jobs(cache, std::move(below));
}

std::vector<fs::path> reload_cached_matching(const std::shared_ptr<FolderCache>& cache, const fs::path& path) {
    const PathKey wanted(path);
    // The match is on the paths a slot's read left open, not on the slot's own folder.
    return reload_jobs(cache, choose_cached(*cache, [&wanted](const PathKey&, const CacheSlot& slot) {
                           return std::any_of(slot.timed_out.begin(), slot.timed_out.end(),
                                              [&wanted](const fs::path& p) { return PathKey(p) == wanted; });
                       }));
}

std::vector<fs::path> reload_all_cached(const std::shared_ptr<FolderCache>& cache) {
    return reload_jobs(cache, choose_cached(*cache, [](const PathKey&, const CacheSlot&) { return true; }));
}

std::vector<fs::path> reload_for_rules_below(const std::shared_ptr<FolderCache>& cache,
                                            const std::vector<fs::path>& paths) {
    // Marked before the cached folders are chosen: a read that begins in between takes the
    // new rules, and one that began before is read again below.
    std::vector<fs::path> reading = cache->rules_changed_below(paths);
    std::vector<PathKey> tops;
    tops.reserve(paths.size());
    for (const fs::path& path : paths) tops.emplace_back(path);
    std::vector<PoolJob> jobs = choose_cached(*cache, [&tops](const PathKey& key, const CacheSlot&) {
        return std::any_of(tops.begin(), tops.end(), [&key](const PathKey& top) { return key.is_at_or_below(top); });
    });
    if (!reading.empty()) {
        // A folder can be cached and under way at once, and the set gives it one job. With /a and
        // /a/b chosen and /a/b and /a/c being read, only /a/c is added.
        std::unordered_set<PathKey> chosen;
        for (const PoolJob& job : jobs) chosen.emplace(job.path);
        for (fs::path& path : reading) {
            if (chosen.emplace(path).second) jobs.push_back(PoolJob{std::move(path), 0});
        }
    }
    return reload_jobs(cache, std::move(jobs));
}

void reload_cached_job(const ReloadJob& job) {
    if (!job.cache) return;
    const PathKey wanted(job.path);
    std::vector<fs::path> changed = reload_jobs(
        job.cache, choose_cached(*job.cache, [&wanted](const PathKey& key, const CacheSlot&) { return key == wanted; }));
    // The notifier gets the path as the job spells it, which may differ from the text of the
    // cache's key.
    if (!changed.empty() && job.notifier) job.notifier(std::vector<fs::path>{job.path});
}

std::vector<MenuRootConfig> menu_configs_from_config(const FolderCache& cache) {
    const std::shared_ptr<const Config> config = cache.current_config();
    std::vector<MenuRootConfig> menus;
    // With no configuration loaded there are no menus, and callers get an empty list.
    if (!config) return menus;
    menus.push_back(MenuRootConfig{config->root, config_for_path(cache, config->root)});
    for (const OtherRoot& other : config->other_roots) {
        menus.push_back(MenuRootConfig{other.path, config_for_path(cache, other.path)});
    }
    return menus;
}

std::vector<fs::path> order_file_roots(const FolderCache& cache) {
    std::vector<fs::path> roots;
    for (MenuRootConfig& menu : menu_configs_from_config(cache)) {
        if (menu.config && menu.config->order_in_menu_folder) roots.push_back(std::move(menu.root));
    }
    // Stable, so roots of equal depth keep their order in the configuration; /a/b (3 components)
    // comes before /a/b/c (4).
    std::stable_sort(roots.begin(), roots.end(), [](const fs::path& a, const fs::path& b) {
        return component_count(a) < component_count(b);
    });
    std::vector<fs::path> once;
    std::vector<PathKey> seen;
    for (fs::path& root : roots) {
        PathKey key(root);
        // Keys are compared instead of raw paths, so two spellings of one root count once and the
        // first is kept.
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(std::move(key));
        once.push_back(std::move(root));
    }
    return once;
}

// Only neighbours are compared, so equal paths must already stand side by side: a, a, b becomes a,
// b, while a, b, a stays as it is.
void dedup_sorted_paths(std::vector<fs::path>& paths) {
    auto last = std::unique(paths.begin(), paths.end(),
                            [](const fs::path& a, const fs::path& b) { return PathKey(a) == PathKey(b); });
    paths.erase(last, paths.end());
}

}  // namespace kvn
