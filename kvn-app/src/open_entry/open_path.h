#pragma once

// The one way the menu opens anything: a folder in the configured file manager, a file with
// its default application, a launcher as a program; a successful start is tracked until the
// program's window takes the focus.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "linux/launch_desktop.h"

namespace kvn {

struct App;

enum class OpenMode {
    default_route,   // the default application (web links, desktop entries, files)
    launch,          // a launcher, trust unchanged
    launch_trusted,  // marked as trusted, then started
};

// `display` is the entry the user chose (it shows busy); `second` the resolved link target
// beside a link entry.
LaunchResult<> open_path(App& app, const std::filesystem::path& path, const std::optional<std::filesystem::path>& second,
                         const std::filesystem::path& display, std::chrono::steady_clock::time_point click,
                         OpenMode mode);

// (program, argument template) when `file_manager` is not blank.
std::optional<std::pair<std::string, std::string>> configured_file_manager(const App& app);

// "/usr/bin/dolphin" gives "dolphin", "C:\Tools\FM.EXE" gives "FM".
std::string program_display_name(std::string_view program);

// Shows the path in the file manager (selected there).
void reveal_entry_path(App& app, const std::filesystem::path& path);

// The level's folder, or the archive holding it shown in the file manager.
void open_level_folder(App& app, std::size_t level);
void open_path_or_reveal_archive(App& app, const std::filesystem::path& path);

// A plain file by the desktop file that the MIME lists name for its type: started with the
// file as one argument. False when no such application is found (the caller hands the file
// to the desktop's opener instead).
LaunchResult<bool> open_with_listed_application(const std::filesystem::path& path);

}  // namespace kvn
