#pragma once

// How the menu opens anything (Opening::open_path is the one way): a folder in the configured
// file manager, a file with its default application, a launcher as a program. The handler is
// looked up and started on the "open" worker: the MIME lists, the desktop entries and the
// start itself never hold up the UI.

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
class Levels;

enum class OpenMode {
    default_route,   // the default application (web links, desktop entries, files)
    launch,          // a launcher, trust unchanged
    launch_trusted,  // marked as trusted, then started
};

// The configuration entries open by: the one in force, the defaults before there is one.
const Config& open_entry_config(const Levels& menu);

// (program, argument template) when `file_manager` is not blank.
std::optional<std::pair<std::string, std::string>> configured_file_manager(const Levels& menu);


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
    std::optional<std::string> asked;  // a launcher's text as the user was asked about it
};

// Whether the entry at an absolute path is no longer there; a web address or a relative name is
// the opener's to judge. Reads the disk: never on the UI thread.
bool open_target_gone(const std::filesystem::path& path);

// The route choice and the start, as the worker runs them: a folder goes to the file manager
// when one is configured (and on to the mode's route when it does not start), everything
// else by `mode`.
LaunchResult<> start_open_request(const OpenRequest& request);

}  // namespace kvn
