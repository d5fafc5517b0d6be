#pragma once

// The one way the menu opens anything: a folder in the configured file manager, a file with
// its default application, a launcher as a program; a successful start is tracked until the
// program's window takes the focus. The handler is looked up and started on the "open"
// worker: the MIME lists, the desktop entries and the start itself never hold up the UI.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lib/path_text.h"
#include "desktop/launch_desktop.h"

namespace kvn {

struct Config;
struct MenuLevels;
struct OpeningMenu;

enum class OpenMode {
    default_route,   // the default application (web links, desktop entries, files)
    launch,          // a launcher, trust unchanged
    launch_trusted,  // marked as trusted, then started
};

// `display` is the entry the user chose (it shows busy); `second` the resolved link target
// beside a link entry. Test mode only records what would open. Otherwise the start runs on
// the "open" worker and its answer comes back through the event loop: a start is tracked
// when the menu is still shown then, a failure is logged (an untrusted launcher leads to the
// launcher question). While the start of `display` is under way, opening it again does nothing.
void open_path(OpeningMenu& menu, const std::filesystem::path& path, const std::optional<std::filesystem::path>& second,
               const std::filesystem::path& display, std::chrono::steady_clock::time_point click, OpenMode mode);

// The configuration entries open by: the one in force, the defaults before there is one.
const Config& open_entry_config(const MenuLevels& menu);

// (program, argument template) when `file_manager` is not blank.
std::optional<std::pair<std::string, std::string>> configured_file_manager(const MenuLevels& menu);

// The level's folder, or the archive holding it shown in the file manager.
void open_level_folder(OpeningMenu& menu, std::size_t level);
void open_path_or_reveal_archive(OpeningMenu& menu, const std::filesystem::path& path);

// A plain file by the desktop file that the MIME lists name for its type: started with the
// file as one argument. False when no such application is found (the caller hands the file
// to the desktop's opener instead). Reads the disk: never on the UI thread.
LaunchResult<bool> open_with_listed_application(const std::filesystem::path& path);

// What the "open" worker is given: copies only, nothing of the App.
struct OpenRequest {
    std::filesystem::path path;
    std::optional<std::filesystem::path> second;
    OpenMode mode = OpenMode::default_route;
    std::optional<std::pair<std::string, std::string>> file_manager;  // (program, argument template)
    std::optional<std::chrono::steady_clock::time_point> timed_click;  // only with `log_timing`
};

// The route choice and the start, as the worker runs them: a folder goes to the file manager
// when one is configured (and on to the mode's route when it does not start), everything
// else by `mode`.
LaunchResult<> start_open_request(const OpenRequest& request);

}  // namespace kvn
