#pragma once

// The "refresh" thread: reads forgotten folders back into the cache in batches, and rests in
// proportion to the work it did so that a stream of changes costs little.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "lib/channel.h"

namespace kvn {

class FolderCache;

// One message: folders whose cached listing was forgotten because they changed.
using ChangedFolders = std::vector<std::filesystem::path>;

// The waits of the refresh. Tests shorten them; the program keeps these values.
struct RefreshTimings {
    std::chrono::nanoseconds quiet = std::chrono::milliseconds(300);  // a batch closes this long after its last message
    std::chrono::nanoseconds longest = std::chrono::seconds(1);       // ... or this long after its first
    std::chrono::nanoseconds least_pause = std::chrono::seconds(1);   // rest after a batch at least this long
    unsigned pause_factor = 50;                                       // rest this many times the batch's work
};

// Told, on the "refresh" thread, the folders of a batch it read back: what was searched while
// they were forgotten did not see them.
using FoldersReadBack = std::function<void(ChangedFolders)>;

// The body of the "refresh" thread; returns once every sender is gone. A batch still being
// collected then is dropped.
void refresh_changed_folders(Receiver<ChangedFolders> changes, std::shared_ptr<FolderCache> cache,
                             RefreshTimings timings = {}, FoldersReadBack read_back = {});

// Starts the detached "refresh" thread and returns the sender of changed folders. When the
// thread cannot start, the sends go nowhere.
Sender<ChangedFolders> start_refresh_thread(std::shared_ptr<FolderCache> cache, RefreshTimings timings = {},
                                            FoldersReadBack read_back = {});

}  // namespace kvn
