/*
 * Connects an inotify watcher to the cache's change handling. Starting builds the watch table,
 * then the handler state that uses it, then the watcher whose callback feeds that state. Each
 * watched menu folder is resolved to its real place, entered in the table and then handed to the
 * watcher.
 */
#include "cache/folder_watch.h"

#include "probe/hang_guard.h"
#include "probe/mount_table.h"
#include "watch/watch_table.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::vector<MountPoint> system_mount_points() {
    const std::shared_ptr<const MountTable> table = MountTable::current();
    std::vector<MountPoint> points;
    for (std::string& path : table->mount_points()) {
        // Asked before the path is moved away below. A null answer counts as a mount point that
        // does not hang.
        const bool* may_hang = table->mount_point_may_hang(path);
        points.push_back(MountPoint{std::move(path), may_hang && *may_hang});
    }
    return points;
}

}  // namespace

Result<std::unique_ptr<FolderWatch>> FolderWatch::start(FolderWatchSetup setup) {
    std::unique_ptr<FolderWatch> watch(new FolderWatch);
    watch->table_ = setup.watch_table ? std::move(setup.watch_table) : std::make_shared<WatchTable>();
    watch->state_ = std::make_shared<WatchHandlerState>(
        std::move(setup.cache), std::move(setup.refresh), watch->table_,
        std::make_shared<const ChangeCallback>(std::move(setup.on_change)), std::move(setup.reloads),
        std::move(setup.clock));
    if (!setup.options.mount_points) setup.options.mount_points = system_mount_points;
    // The callback shares ownership of the state, so the state lives as long as the callback does.
    auto watcher = InotifyTreeWatcher::create(
        [state = watch->state_](WatchResult result) { on_watch_event(*state, std::move(result)); }, setup.options);
    if (!watcher) return fail(std::move(watcher.error()));
    watch->watcher_ = std::move(*watcher);
    return watch;
}

FolderWatch::~FolderWatch() {
    stop();
}

void FolderWatch::stop() {
    // There is no watcher when start() fails to create one, and the destructor still comes through
    // here.
    if (watcher_) watcher_->stop();
}

IoResult<void> FolderWatch::watch_folder(const fs::path& menu_path, bool recursive) {
    std::error_code ec;
    fs::path watched = fs::canonical(menu_path, ec);
    if (ec) {
        // A path that cannot be resolved is tried as given, and the watcher's own result tells the
        // caller.
        watched = menu_path;
    } else {
        watched = display_path(std::move(watched));
    }
    // Entered before the watch begins, so that the first event already finds its menu path.
    add_watch_table_entry(*table_, menu_path, watched);
    return watcher_->watch(watched, recursive);
}

}  // namespace kvn
