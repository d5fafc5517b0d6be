#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "cache/change_handling.h"
#include "lib/channel.h"
#include "lib/result.h"
#include "watch/inotify_tree_watcher.h"

namespace kvn {

class FolderCache;
struct WatchTable;

// What one folder watch is made of: the cache it keeps current, where forgotten folders go
// to be read again, who hears about changed paths, and the re-reads it may run itself.
struct FolderWatchSetup {
    std::shared_ptr<FolderCache> cache;
    Sender<std::vector<std::filesystem::path>> refresh;
    ChangeCallback on_change;
    CacheReloads reloads;
    std::shared_ptr<WatchTable> watch_table;  // none: a table of its own
    SteadyClock clock;                        // none: the monotonic clock
    InotifyOptions options;
};

// An inotify watcher whose events go through the change handling into the cache.
class FolderWatch {
public:
    static Result<std::unique_ptr<FolderWatch>> start(FolderWatchSetup setup);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches a menu folder where it really lies; when that differs from the menu path, the
    // watch table makes its events known under the menu path too.
    IoResult<void> watch_folder(const std::filesystem::path& menu_path, bool recursive = true);

    WatchHandlerState& state() { return *state_; }
    InotifyTreeWatcher& watcher() { return *watcher_; }
    const std::shared_ptr<WatchTable>& watch_table() const { return table_; }

    // Ends the event thread; no event is handled afterwards.
    void stop();

private:
    FolderWatch() = default;

    std::shared_ptr<WatchTable> table_;
    std::shared_ptr<WatchHandlerState> state_;
    std::unique_ptr<InotifyTreeWatcher> watcher_;
};

}  // namespace kvn
