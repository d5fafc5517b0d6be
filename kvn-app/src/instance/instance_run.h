#pragma once

// The ways out of the event loop, and the requests that the start, the tray, the app menu and
// a second start hand to the running program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "instance/instance_request.h"

namespace kvn {

struct App;
struct Config;

// Logs "Beendet: <reason>" and asks the event loop to quit (before it runs, only logs).
void end_event_loop(std::string_view reason);

// Where a request comes from; a quit says which in the log.
enum class RequestOrigin : unsigned char { second_start, app_menu };

// Runs a request on the UI thread. Quit and Restart end the event loop; Menu opens the main
// menu unless a menu is open (a second start never closes it); MenuAt opens another menu;
// Folder opens the menu's folder in the file manager; Reset forgets the menu's position.
// Feedback opens the feedback window.
void run_instance_request(App& app, const InstanceRequest& request,
                          RequestOrigin origin = RequestOrigin::second_start);

// The folder a Folder request opens: the main menu's, or another menu's; none for an index
// past the other menus.
std::optional<std::filesystem::path> requested_menu_folder(const Config& config, std::optional<std::uint64_t> index);

// Opens a folder with the desktop's file manager, away from the UI thread.
void open_folder_in_file_manager(const App& app, const std::filesystem::path& folder);

// Set by a Restart request; taken, and so cleared, once the event loop has ended.
bool take_restart_wish();

}  // namespace kvn
