/*
 * Supplies the job bodies that reader pools run to fill, reload or refresh the folder cache. The
 * tree job obtains a folder's listing, adds its size to a shared count and returns the subfolders
 * as jobs one depth lower; the other workers return no further jobs. Jobs of one tree run meet in
 * a PreloadProgress, whose parts have a mutex each, so no lock is held during a read. Network
 * folders found below a local one are set aside there for a later pass.
 */
#include "cache/pool_workers.h"

#include "cache/folder_cache.h"
#include "cache/folder_reload.h"
#include "platform/platform.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// The cached listing, else a preload read; none when the folder cannot be read.
std::optional<SharedEntries> obtain_for_preload(FolderCache& cache, const fs::path& path) {
    if (auto cached = cache.lookup_cached_folder(path)) return cached;
    auto read = cache.read_folder_cached(path, cache.timings.preload_limit, true);
    if (!read) return std::nullopt;
    return std::move(read->entries);
}

std::vector<PoolJob> preload_tree_job(FolderCache& cache, PreloadProgress& progress, const PoolJob& job) {
    const fs::path& path = job.path;
    // The budget is checked before a read and charged after it, so it can be overshot: with a
    // budget of 1000 and 990 loaded, a folder of 50 entries is still read and makes 1040.
    if (progress.entries_loaded.load(std::memory_order_relaxed) >= progress.entry_budget) return {};
    // Marking comes before the read, so a folder reached by two links is read by one job only. A
    // folder that fails to read stays marked and is not tried again in this run.
    if (!mark_visited(progress, resolve_known_links(cache, path))) return {};

    const auto started = std::chrono::steady_clock::now();
    std::optional<SharedEntries> listing = obtain_for_preload(cache, path);
    if (!listing) return {};
    const auto elapsed = std::max(std::chrono::steady_clock::now() - started, std::chrono::steady_clock::duration{});
    {
        std::lock_guard lock(progress.slowest_mutex);
        if (!progress.slowest_read || elapsed > progress.slowest_read->second)
            progress.slowest_read.emplace(path, std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed));
    }
    const EntryList& entries = **listing;
    progress.entries_loaded.fetch_add(entries.size(), std::memory_order_relaxed);

    if (progress.main_root && PathKey(*progress.main_root) == PathKey(path)) {
        std::function<void()> callback;
        {
            std::lock_guard lock(progress.main_root_mutex);
            // The exchange empties the slot under the lock, so the callback runs at most once; it
            // is called after the lock is released. A main root that could not be read returned
            // earlier and never gets here.
            callback = std::exchange(progress.on_main_root_read, nullptr);
        }
        if (callback) callback();
    }

    // The read may have taught the cache the folder's canonical path.
    mark_visited(progress, resolve_known_links(cache, path));

    std::vector<PoolJob> below;
    // Depth counts the levels below: 0 reads this folder alone, 1 also its direct subfolders.
    if (job.depth == 0) return below;
    std::optional<bool> on_network;
    for (const MenuEntry& entry : entries) {
        if (entry.kind != DisplayKind::folder || entry.in_archive || entry.sample) continue;
        fs::path child = entry_effective_path(entry);
        if (!cache.platform || !cache.platform->is_network_path(child)) {
            below.push_back(PoolJob{std::move(child), job.depth - 1});
            continue;
        }
        // Asked at most once per folder, and only when a network child turns up.
        if (!on_network) on_network = cache.platform->is_network_path(path);
        if (*on_network) {
            below.push_back(PoolJob{std::move(child), job.depth - 1});
        } else if (mark_visited(progress, resolve_known_links(cache, child))) {
            // The later pass does not consult the visited set, so marking above keeps a share from
            // being queued twice.
            std::lock_guard lock(progress.deferred_mutex);
            progress.deferred_folders.push_back(std::move(child));
        }
    }
    return below;
}

}  // namespace

bool mark_visited(PreloadProgress& progress, const fs::path& resolved) {
    PathKey key(resolved);
    // The key is built before locking, which keeps the section shared by the tree jobs short.
    std::lock_guard lock(progress.visited_mutex);
    return progress.visited.insert(std::move(key)).second;
}

PoolWork preload_worker(std::shared_ptr<FolderCache> cache, std::shared_ptr<std::atomic<std::uint64_t>> loaded) {
    return [cache = std::move(cache), loaded = std::move(loaded)](const PoolJob& job) {
        if (auto listing = obtain_for_preload(*cache, job.path))
            loaded->fetch_add((*listing)->size(), std::memory_order_relaxed);
        return std::vector<PoolJob>();
    };
}

PoolWork preload_tree_worker(std::shared_ptr<FolderCache> cache, std::shared_ptr<PreloadProgress> progress) {
    return [cache = std::move(cache), progress = std::move(progress)](const PoolJob& job) {
        return preload_tree_job(*cache, *progress, job);
    };
}

PoolWork reload_pool_worker(std::shared_ptr<FolderCache> cache, std::shared_ptr<ChangedPaths> changed) {
    return [cache = std::move(cache), changed = std::move(changed)](const PoolJob& job) {
        // The reload runs outside the lock; only the append is serialized.
        if (reload_folder(*cache, job.path)) {
            std::lock_guard lock(changed->mutex);
            changed->paths.push_back(job.path);
        }
        return std::vector<PoolJob>();
    };
}

PoolWork refresh_pool_worker(std::shared_ptr<FolderCache> cache) {
    return [cache = std::move(cache)](const PoolJob& job) {
        // Whatever the cache stored stays; an error leaves the folder to the next menu.
        (void)cache->read_folder_cached(job.path, cache->timings.foreground_limit, false);
        return std::vector<PoolJob>();
    };
}

}  // namespace kvn
