#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lib/path_key.h"
#include "pool/reader_pool.h"

namespace kvn {

class FolderCache;

// What one preload run shares between the workers of its tree pool.
struct PreloadProgress {
    std::mutex deferred_mutex;
    std::vector<std::filesystem::path> deferred_folders;  // network shares, read after the tree

    std::mutex slowest_mutex;
    std::optional<std::pair<std::filesystem::path, std::chrono::nanoseconds>> slowest_read;

    std::optional<std::filesystem::path> main_root;
    std::atomic<std::uint64_t> entries_loaded{0};
    std::uint64_t entry_budget = 0;

    std::mutex visited_mutex;
    std::unordered_set<PathKey> visited;  // resolved folder paths taken or deferred

    std::mutex main_root_mutex;
    std::function<void()> on_main_root_read;  // run once, when main_root has been obtained
};

// True when the resolved path was not visited yet (it is now).
bool mark_visited(PreloadProgress& progress, const std::filesystem::path& resolved);

// Reads each folder ahead unless cached, at idle I/O priority; adds the entry counts.
PoolWork preload_worker(std::shared_ptr<FolderCache> cache, std::shared_ptr<std::atomic<std::uint64_t>> loaded);

// Reads a menu tree ahead breadth first, within the depth of each job and the entry budget.
PoolWork preload_tree_worker(std::shared_ptr<FolderCache> cache, std::shared_ptr<PreloadProgress> progress);

// The folders whose cached state a reload changed, in the order they were finished.
struct ChangedPaths {
    std::mutex mutex;
    std::vector<std::filesystem::path> paths;
};

// Re-reads cached folders (reload_folder) and collects those that changed.
PoolWork reload_pool_worker(std::shared_ptr<FolderCache> cache, std::shared_ptr<ChangedPaths> changed);

// Reads forgotten folders back into the cache as a user would wait for them.
PoolWork refresh_pool_worker(std::shared_ptr<FolderCache> cache);

}  // namespace kvn
