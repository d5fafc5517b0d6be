#pragma once

// A file-system watcher on inotify: watches folders (not their subfolders) and hands each
// event to a handler on a thread of its own.

#include "lib/result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kvn {

struct FsEvent {
    bool access = false;  // opened, read or closed without writing
    bool rescan = false;  // the kernel dropped events: anything may have changed
    std::vector<std::filesystem::path> paths;
};

// Runs on the watcher's thread; keep it short and never block on the disk in it.
using FsEventHandler = std::function<void(const Result<FsEvent>&)>;

class InotifyWatcher {
public:
    // Starts the thread `thread_name`; fails when inotify or the thread is not available.
    static Result<std::unique_ptr<InotifyWatcher>> create(std::string thread_name, FsEventHandler handler);

    // Stops the thread and drops the handler.
    ~InotifyWatcher();
    InotifyWatcher(const InotifyWatcher&) = delete;
    InotifyWatcher& operator=(const InotifyWatcher&) = delete;

    // Reports changes of the entries of `folder` from now on.
    Result<void> watch_folder(const std::filesystem::path& folder);

private:
    struct Shared;
    InotifyWatcher(std::shared_ptr<Shared> shared, std::thread thread);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace kvn
