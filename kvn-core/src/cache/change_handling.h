#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/channel.h"
#include "lib/path_key.h"
#include "watch/watch_event.h"

namespace kvn {

class FolderCache;
struct WatchTable;

// How an event touches the listings: `structural` changes what a folder lists, `content`
// changes an item without touching its name, `removed` takes the path away.
struct ChangeFlags {
    bool structural = false;
    bool content = false;
    bool removed = false;
};

// The flags of an event; none for access events, which change nothing.
std::optional<ChangeFlags> change_flags(const WatchEvent& event);

// Told every changed path after each handled event (also with an empty list); ownership of
// the list passes. Runs on the watcher's event thread.
using ChangeCallback = std::function<void(std::vector<std::filesystem::path>)>;

// The re-reads of cached folders that the event thread runs itself and waits for. Each
// answers the folders whose cached state changed.
struct CacheReloads {
    // Re-reads the order files of the menu folders.
    std::function<std::vector<std::filesystem::path>()> reload_order_files;
    // Re-reads every cached folder at or below one of the paths.
    std::function<std::vector<std::filesystem::path>(const std::vector<std::filesystem::path>&)> reload_cached_below;
    // Re-reads every cached folder.
    std::function<std::vector<std::filesystem::path>()> reload_all_cached;
};

class FolderCache;

// The reloads of the folder cache itself. They hold the cache weakly: a watcher that outlives
// the cache reloads nothing.
CacheReloads cache_reloads_for(const std::shared_ptr<FolderCache>& cache);

using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

// In-place patches allowed per folder within one window.
inline constexpr std::uint32_t rescan_limit = 50;
inline constexpr std::chrono::seconds rescan_window{1};

// What the handler of one watcher keeps between events. Touched only on the watcher's event
// thread, except the counters, which anyone may read.
struct WatchHandlerState {
    WatchHandlerState(std::shared_ptr<FolderCache> cache, Sender<std::vector<std::filesystem::path>> refresh,
                      std::shared_ptr<WatchTable> watch_table, std::shared_ptr<const ChangeCallback> on_change,
                      CacheReloads reloads, SteadyClock clock = {});

    // Folders to read again go here, one list per event.
    Sender<std::vector<std::filesystem::path>> refresh;
    // The rescan limiter.
    std::chrono::steady_clock::time_point window_start;
    std::unordered_map<PathKey, std::uint32_t> limiter;
    std::shared_ptr<WatchTable> watch_table;
    std::shared_ptr<const ChangeCallback> on_change;
    std::shared_ptr<FolderCache> cache;
    CacheReloads reloads;
    SteadyClock clock;  // the monotonic clock; tests hold it still or move it on

    std::atomic<std::uint64_t> in_place_patches{0};
    std::atomic<std::uint64_t> missed_batches{0};
};

// The handler installed in the watcher: decides per event what is patched, forgotten,
// re-read and reported.
void on_watch_event(WatchHandlerState& state, WatchResult result);

// Each event path, preceded by the paths under which the menus show it when it lies in a
// watched folder that the menus know by another path.
std::vector<std::filesystem::path> watch_event_paths(const WatchTable& table,
                                                     const std::vector<std::filesystem::path>& paths);

// Brings the cache up to date for one ordinary event; answers the changed paths and adds the
// folders to read again to `refresh`.
std::vector<std::filesystem::path> handle_watch_event(WatchHandlerState& state,
                                                      const std::vector<std::filesystem::path>& paths,
                                                      ChangeFlags flags, std::vector<std::filesystem::path>& refresh);

// Events were lost: logs it and re-reads what is cached below the paths (everything without
// paths), and the order files.
std::vector<std::filesystem::path> handle_missed_changes(WatchHandlerState& state,
                                                         const std::vector<std::filesystem::path>& paths);

// Whether one more in-place patch of the folder fits into the current window.
bool rescan_allowed(WatchHandlerState& state, const std::filesystem::path& folder);

// The paths as one bracketed list of quoted, escaped texts: ["/a", "/b \"c\""].
std::string quoted_path_list(const std::vector<std::filesystem::path>& paths);

// Whether a file name ends in a ZIP extension: three bytes z, i, p in any case after a last
// '.' that does not start the name.
bool has_zip_extension(std::string_view name);

}  // namespace kvn
