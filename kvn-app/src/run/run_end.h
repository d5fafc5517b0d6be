#pragma once

// The ways out of the event loop, and opening a menu folder in the file manager: what the
// tray, the app menu and a second start share without reaching each other.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace kvn {

struct Config;
struct RunState;

// Logs "Beendet: <reason>" and asks the event loop to quit (before it runs, only logs).
void end_event_loop(std::string_view reason);

// Whether the running event loop was asked to end: what it has still to run in its last pass
// is not done any more. UI thread only.
bool event_loop_ending();

// Ends the event loop for a restart; the end of the start takes the wish and starts anew.
void end_event_loop_for_restart();

// Set by a restart; taken, and so cleared, once the event loop has ended.
bool take_restart_wish();

// The folder a Folder request opens: the main menu's, or another menu's; none for an index
// past the other menus.
std::optional<std::filesystem::path> requested_menu_folder(const Config& config, std::optional<std::uint64_t> index);

// Opens a folder with the desktop's file manager, away from the UI thread.
void open_folder_in_file_manager(const RunState& run, const std::filesystem::path& folder);

}  // namespace kvn
