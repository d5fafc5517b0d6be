#pragma once

// The state of the running program on the UI thread. One `App` per process: built near the
// end of the start, kept in the UI thread's slot, taken out and dropped after the event loop.
// Only the UI thread ever sees it; workers hand their results over as posted closures.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_watch.h"
#include "state/places.h"
#include "config/policy.h"
#include "file_manager/file_manager_actions.h"
#include "folder_watching/folder_watching.h"
#include "hotkeys/hotkeys.h"
#include "icons/link_icon_roots.h"
#include "instance/instance.h"
#include "run/cpu_count.h"
#include "run/run_state.h"
#include "menus/menus.h"
#include "settings_window/file_picker.h"
#include "app_menu/app_menu.h"
#include "state/state_files.h"
#include "tray/tray.h"
#include "windows/windows.h"
#include "v1_offer/v1_questions.h"

class QQuickWindow;

namespace kvn {

class FolderCache;
class IconLoader;
class MenuWindow;
class MainTray;

struct App {
    App() : menu(run, file_chooser) {}
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // How the program was started, its files, the configuration in force.
    RunState run;
    bool config_defaulted = false;
    // The menu window drew or showed its first frame (set once).
    bool menu_window_framed = false;
    // The configuration was applied to the windows after their first frame (set once).
    bool pending_config_applied = false;

    // The watcher's hand-over: it holds this only weakly and ends once the App is gone.
    std::shared_ptr<ConfigWatchState> config_watch_slot;
    ConfigPublisher::Subscription config_watch_subscription;
    std::optional<std::uint64_t> last_watched_generation;  // taken over when a menu was shown
    std::optional<std::uint64_t> last_applied_generation;  // re-applied as a whole

    std::optional<MenuPosition> start_position;

    // Never set; set to no entry; set to a label.
    std::optional<std::optional<std::string>> file_manager_entry_label;
    // Test seam: the file manager's action files; on the "folder-action" thread, installs the
    // program's action with the label, or removes it for none.
    std::function<void(const std::optional<std::string>&)> install_file_manager_entry = install_file_manager_actions;


    // The file chooser of the menus' windows; its answers come while the menus live.
    DesktopFileChooser file_chooser{menu};
    // The open menu's levels and what they are laid out with.
    Menus menu;
    // The app menu and the header's commands; the tray icons and the tray notice. Declared
    // after the menus they use, so they go first.
    AppMenu app_menu{run, menu};
    Tray tray{run, menu};

    // The owners above the menus, made by build_app_state; they go before the menus.
    std::unique_ptr<Hotkeys> hotkeys;
    std::unique_ptr<Windows> windows;
    std::unique_ptr<V1Questions> v1_questions;
    std::unique_ptr<FolderWatching> folder_watching;
    std::unique_ptr<Instance> instance;
};

// What the start hands to the construction.
struct AppSetup {
    std::shared_ptr<MenuWindow> menu_window;
    std::shared_ptr<const Config> config;  // the effective configuration, policy applied
    std::filesystem::path config_path;
    std::shared_ptr<FolderCache> folder_cache;
    std::shared_ptr<MainTray> main_tray;
    bool test_mode = false;
    bool keys_mode = false;
    bool contrast_look = false;
    ConfigWatchOptions watch_options;
    std::shared_ptr<const Policy> policy;  // read at start; none: no policy
    // Where the single instance hands over second starts' requests; none without a server.
    std::shared_ptr<RequestDesk> request_desk;
};

// Builds the App, puts it into the UI thread's slot and starts "config-watch" (not in a
// scripted run). A change the watcher publishes reaches apply_watched_config on the UI thread.
std::shared_ptr<App> build_app_state(AppSetup setup);

// Takes the App out of the slot after the event loop and lets it go.
void drop_app_state();

// The counters of the rating prompt and the search hint, absent once asked or searched (and
// without a configuration folder). A missing, unreadable or damaged file starts the counters
// afresh; damage is logged.
std::optional<std::array<std::uint64_t, 5>> read_rating_state(const std::filesystem::path& config_folder);
std::optional<std::array<std::uint64_t, 2>> read_search_hint_state(const std::filesystem::path& config_folder);

}  // namespace kvn
