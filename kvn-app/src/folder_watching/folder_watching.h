#pragma once

// Folder watching while the program runs: the "watcher" thread owns the watches on the menu
// folders; their events reach the folder cache, the "refresh" thread and, as steps posted to
// the folder watching's controller, the open menu levels.

#include <QObject>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "lib/channel.h"
#include "probe/probe_answer.h"

namespace kvn {

struct Config;
class FolderCache;
class Menus;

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

// A watched menu folder as a folder a level shows is compared with it: as configured and where
// it really lies.
struct WatchedRoot {
    WatchRoot root;
    std::filesystem::path canonical;
};

// How the changes of a folder a level shows are seen. `resolved` is the folder with the links
// the folder cache knows followed: where its changes happen. `covered` when a watched menu
// folder sees them there; a link's target outside every menu folder is not covered, however
// its path is written.
struct FolderCover {
    std::filesystem::path resolved;
    bool covered = false;
};
FolderCover folder_cover(const std::vector<WatchedRoot>& roots, const std::filesystem::path& folder,
                         const std::function<std::filesystem::path(const std::filesystem::path&)>& resolve);

// The menu folders with their watch modes: a flat extra path alone, every other folder with
// its sub-folders.
std::vector<WatchRoot> watch_roots(const Config& config, const std::vector<std::filesystem::path>& folders);

// The configured menu folders: the root, the extra paths and the other menus' roots.
std::vector<std::filesystem::path> configured_menu_folders(const Config& config);

struct FolderWatchingOptions {
    std::chrono::seconds missing_recheck{300};  // least time between checks of missing folders
};

// The folder watching's controller: starts the watching and tells the "watcher" thread when
// the menus are shown or hidden; the changes it reports reload the open levels.
class FolderWatching : public QObject {
    Q_OBJECT

public:
    explicit FolderWatching(Menus& menus);
    ~FolderWatching() override;

    // Starts watching `folders`, the "refresh" and the "watcher" thread. Failures are logged;
    // the program then runs without.
    void start(const std::shared_ptr<FolderCache>& cache, const std::vector<std::filesystem::path>& folders,
               FolderWatchingOptions options = {});
    // Whether the "watcher" thread takes commands.
    bool watching() const { return commands_.has_value(); }

    // Reloads the open menu levels that show a folder at or below one of the paths.
    void reload_levels_under(const std::vector<std::filesystem::path>& changed);
    // A drive that did not answer answers again: the levels it left unread are read again.
    void drive_answered();

public Q_SLOTS:
    void menu_visibility_changed(bool shown);

private:
    Menus& menus_;
    // The "watcher" thread's commands; it ends with them.
    std::optional<Sender<WatchCommand>> commands_;
};

}  // namespace kvn
