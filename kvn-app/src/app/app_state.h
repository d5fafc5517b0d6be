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
#include "icons/link_icon_roots.h"
#include "run/cpu_count.h"
#include "run/run_state.h"
#include "menus/menus.h"
#include "app_menu/menu_callbacks.h"
#include "state/state_files.h"

class QQuickWindow;
class QTimer;

namespace kvn {

struct AppMenuState;
class FolderCache;
struct HotkeySlots;
class IconLoader;
class MenuWindow;
class MainTray;
class OtherTray;
class TrayNoticeWindow;
struct SettingsSession;

// What the tray, the hot keys, second starts and a picture ask of the windows and the menu.
struct WindowHooks {
    std::function<void(const std::string&)> set_tray_title;

    // The windows a picture shows before the menu window: each answers its window while it is
    // open (shown), else none.
    std::function<QQuickWindow*()> open_settings_window;
    std::function<QQuickWindow*()> shown_app_menu_window;
    // Opens the app menu from the header button; true when it is open afterwards.
    std::function<bool()> open_app_menu_from_header;
    // Whether a menu is shown; closes it; when the menu last closed (none before the first).
    std::function<bool()> menu_shown;
    std::function<void()> close_menu;
    std::function<std::optional<std::chrono::steady_clock::time_point>()> last_close_time;
    // Opens the main menu for a request made at the given time.
    std::function<void(std::chrono::steady_clock::time_point)> open_main_menu;
    // Opens the settings window, on a page and with a row marked when given.
    std::function<void(std::optional<std::int32_t> page, std::optional<std::string> row)> open_settings_at;
    // Reloads the open menu levels that show a folder at or below one of the paths.
    std::function<void(const std::vector<std::filesystem::path>&)> reload_levels_under;
    // Opens additional menu n (closes it when it is the one shown).
    std::function<void(std::size_t n)> open_folder_menu;
    // Forgets the saved position of the open menu (of the main menu when none is shown).
    std::function<void()> reset_menu_position;
};

struct App {
    App() : menu(run) {}
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // How the program was started, its files, the configuration in force.
    RunState run;
    bool config_defaulted = false;
    // The menu window drew or showed its first frame (set once).
    bool menu_window_framed = false;
    // The configuration was applied to the windows after their first frame (set once).
    bool pending_config_applied = false;

    std::shared_ptr<MainTray> tray_menu_window;

    // The watcher's hand-over: it holds this only weakly and ends once the App is gone.
    std::shared_ptr<ConfigWatchState> config_watch_slot;
    ConfigPublisher::Subscription config_watch_subscription;
    std::optional<std::uint64_t> last_watched_generation;  // taken over when a menu was shown
    std::optional<std::uint64_t> last_applied_generation;  // re-applied as a whole
    // The "watcher" thread's commands; none when folders are not watched.
    std::optional<Sender<WatchCommand>> folder_watch_commands;

    std::optional<MenuPosition> start_position;

    // Never set; set to no entry; set to a label.
    std::optional<std::optional<std::string>> file_manager_entry_label;
    // Test seam for the file manager's action files: on the "folder-action" thread, installs
    // the program's action with the label, or removes it for none.
    std::function<void(const std::optional<std::string>&)> install_file_manager_entry = install_file_manager_actions;

    // A tray host was there at the first start.
    bool tray_host_at_first_start = false;

    WindowHooks hooks;
    MenuCallbackHooks menu_callbacks;

    // The open menu's levels and what they are laid out with.
    Menus menu;

    // The icons of the other menus that have one, in the order of other_roots.
    std::vector<std::shared_ptr<OtherTray>> other_trays;
    // When a press closed the menu, so that the tray click of that same press does not open it
    // again; its timer forgets it.
    std::optional<std::chrono::steady_clock::time_point> pending_close_at;
    std::shared_ptr<QTimer> pending_close_timer;
    // The open tray notice, at most one.
    std::shared_ptr<TrayNoticeWindow> tray_notice;

    // The settings window captures a key.
    bool key_capture = false;
    // The open settings window; none while it is closed.
    std::shared_ptr<SettingsSession> settings_session;
    // The page the settings window opens on next.
    std::optional<std::int32_t> last_settings_page;
    // The hot-key listeners and grabs; they end with the App.
    std::shared_ptr<HotkeySlots> hotkey_slots;
    // The app menu's window and open list; made at the first request.
    std::shared_ptr<AppMenuState> app_menu;
    // The global hot key that could not be registered, for the settings.
    std::optional<std::string> refused_hotkey;
};

// What the start hands to the construction.
struct AppSetup {
    std::shared_ptr<MenuWindow> menu_window;
    std::shared_ptr<const Config> config;  // the effective configuration, policy applied
    std::filesystem::path config_path;
    std::shared_ptr<FolderCache> folder_cache;
    std::shared_ptr<MainTray> tray_menu_window;
    bool test_mode = false;
    bool keys_mode = false;
    bool contrast_look = false;
    WindowHooks hooks;
    ConfigWatchOptions watch_options;
};

// Builds the App, puts it into the UI thread's slot and starts "config-watch" (not in a
// scripted run). A change the watcher publishes reaches apply_watched_config on the UI thread.
std::shared_ptr<App> build_app_state(AppSetup setup);

// The App of this thread; none before it is built and after it is dropped.
std::shared_ptr<App> current_app();

// Runs `operation` with the App when there is one; a handler never keeps it between calls.
template <class F>
void with_app(F&& operation) {
    if (auto app = current_app()) operation(*app);
}

// Takes the App out of the slot after the event loop and lets it go.
void drop_app_state();

// The counters of the rating prompt and the search hint, absent once asked or searched (and
// without a configuration folder). A missing, unreadable or damaged file starts the counters
// afresh; damage is logged.
std::optional<std::array<std::uint64_t, 5>> read_rating_state(const std::filesystem::path& config_folder);
std::optional<std::array<std::uint64_t, 2>> read_search_hint_state(const std::filesystem::path& config_folder);

}  // namespace kvn
