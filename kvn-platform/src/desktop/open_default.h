#pragma once

// Opening an entry the way the desktop would: web links by their address, desktop entries by
// starting their program, everything else with the default handler (xdg-open); showing an
// entry in the file manager; the user's own file-manager command.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "io/io_error.h"
#include "desktop/launch_desktop.h"

namespace kvn {

// What the web-link layer offers for opening links; registered once at start.
struct WebLinkService {
    // The URL of a .url, .webloc or Type=Link desktop file; none when there is none.
    std::function<std::optional<std::string>(const std::filesystem::path&)> read_web_link;
    // The URL with what may not stand raw escaped; none when it is no usable URL.
    std::function<std::optional<std::string>(std::string_view)> percent_encode_url;
    // Length, characters, syntax and host acceptable for opening.
    std::function<bool(std::string_view)> url_is_openable;
};

void set_web_link_service(WebLinkService service);

// Whether a link may go to the default handler: http, https and mailto only.
bool url_scheme_allowed(std::string_view url);

// Opens `path` (a web link by its address, a desktop entry by its program, anything else
// with xdg-open) and returns once the program is started. `origin_path`: the menu entry
// that stands for `path` (its folder becomes the working folder). With `start_instant`,
// logs how long the opening took. A desktop entry that cannot be launched is reported as
// "kein Programmstarter", never handed to xdg-open; a link of another scheme than http,
// https or mailto is refused and logged.
LaunchResult<> open_with_default_app(const std::filesystem::path& path,
                                     const std::optional<std::filesystem::path>& origin_path = std::nullopt,
                                     std::optional<std::chrono::steady_clock::time_point> start_instant = std::nullopt);

// Asks the file manager over D-Bus to select the item, else opens its folder; all on the
// thread "reveal".
void reveal_in_file_manager(const std::filesystem::path& path);

// Runs the user's file-manager command: `arg_template` split into words (double quotes group,
// no escapes), every "%1" replaced by `path`, `path` added last when the template has no "%1".
// When the program ends with a failure within a few seconds of its start (a wrapper whose
// program is gone, an option it does not know), `failed` runs on a worker thread with what
// ended it, so that the caller can show the folder another way.
IoResult<> run_command_template(std::string_view program, std::string_view arg_template, std::string_view path,
                                std::function<void(std::string)> failed = {});

// The file URI the file manager gets: bytes other than letters, digits and -./_~ escaped.
std::string file_manager_uri(const std::filesystem::path& path);

// The kind of file for the timing line without naming it: "pdf", "?" for long or odd
// extensions, "-" for none.
std::string extension_tag(const std::filesystem::path& path);

}  // namespace kvn
