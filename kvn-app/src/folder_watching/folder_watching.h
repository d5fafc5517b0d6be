#pragma once

// Folder watching while the program runs: the "watcher" thread owns the watches on the menu
// folders; their events reach the folder cache, the "refresh" thread and, as posted steps,
// the open menu levels.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "lib/channel.h"
#include "probe/probe_answer.h"

namespace kvn {

struct App;
struct Config;
class FolderCache;

// What the menus tell the "watcher" thread.
struct WatchCommand {
    enum class Kind : unsigned char { menu_shown, watch_folder };
    Kind kind = Kind::menu_shown;
    bool shown = false;          // menu_shown: a menu is shown now, or the menus were hidden
    std::filesystem::path path;  // watch_folder: a folder a menu is about to show
    bool recheck = false;        // watch_folder: check its cached listing again

    static WatchCommand menu_shown_now(bool shown) { return {Kind::menu_shown, shown, {}, false}; }
    static WatchCommand watch_folder_now(std::filesystem::path path, bool recheck) {
        return {Kind::watch_folder, false, std::move(path), recheck};
    }
};

// A menu folder to watch: with its sub-folders, or the folder alone.
struct WatchRoot {
    std::filesystem::path path;
    bool recursive = true;
};

// The menu folders with their watch modes: a flat extra path alone, every other folder with
// its sub-folders.
std::vector<WatchRoot> watch_roots(const Config& config, const std::vector<std::filesystem::path>& folders);

// The configured menu folders: the root, the extra paths and the other menus' roots.
std::vector<std::filesystem::path> configured_menu_folders(const Config& config);

// Parallel probes with a deadline; tests put their own in place.
using ProbePaths = std::function<std::vector<ProbeAnswer>(const std::vector<std::filesystem::path>&)>;

struct FolderWatchingOptions {
    ProbePaths probe;                                          // none: the hang guard's parallel probe
    std::chrono::seconds missing_recheck{300};                 // least time between checks of missing folders
    std::function<void(std::vector<std::filesystem::path>)> on_change;  // none: posted to the open levels
};

// Starts watching `folders`, the "refresh" and the "watcher" thread, and keeps the command
// channel in `app.folder_watch_commands`. Failures are logged; the program then runs without.
void start_folder_watching(App& app, const std::shared_ptr<FolderCache>& cache,
                           const std::vector<std::filesystem::path>& folders, FolderWatchingOptions options = {});

// The same without an App: answers the command channel (an empty sender when watching could
// not start at all).
std::optional<Sender<WatchCommand>> start_folder_watcher(const std::shared_ptr<FolderCache>& cache,
                                          const std::vector<std::filesystem::path>& folders,
                                          FolderWatchingOptions options = {});

}  // namespace kvn
