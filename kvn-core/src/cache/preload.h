#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "lib/channel.h"

namespace kvn {

class FolderCache;

// What one preload run did, as its log line reports it.
struct PreloadSummary {
    std::uint64_t entries_loaded = 0;
    std::chrono::nanoseconds tree_time{0};
    std::optional<std::pair<std::filesystem::path, std::chrono::nanoseconds>> slowest_read;
    std::optional<std::chrono::nanoseconds> main_root_after;  // since the preload started
    std::size_t deferred_count = 0;
    std::chrono::nanoseconds deferred_time{0};
    std::uint64_t shortcut_calls = 0;  // growth during the run
    std::chrono::nanoseconds shortcut_time{0};
};

// What the preload tells whoever started it. Both run on preload threads.
struct PreloadHooks {
    std::function<void()> main_folder_read;  // once, as soon as the first folder is in the cache
    std::function<void()> finished;          // after both passes
    bool log_timing = true;                  // the "[preload]" line
};

// Reads the menu folders ahead into the cache: the trees breadth first to `depth` within
// `max_entries`, then the network folders found on the way. Logs one "[preload]" line.
PreloadSummary run_preload(const std::shared_ptr<FolderCache>& cache, const std::vector<std::filesystem::path>& folders,
                           std::uint64_t depth, std::uint64_t max_entries, const PreloadHooks& hooks = {});

// The body of the "preload" thread: collects the menu folders until every sender is gone,
// then preloads them.
void preload_thread(Receiver<std::filesystem::path> folders, std::uint64_t depth, std::uint64_t max_entries,
                    std::shared_ptr<FolderCache> cache, PreloadHooks hooks = {});

// Starts the detached "preload" thread (a dead drive may keep it forever; it owns what it
// uses) and returns the sender of the menu folders. Without the thread, sends go nowhere.
Sender<std::filesystem::path> start_preload_thread(std::shared_ptr<FolderCache> cache, std::uint64_t depth,
                                                   std::uint64_t max_entries, PreloadHooks hooks = {});

}  // namespace kvn
