#pragma once

// The hand-back every file action of a menu shares: the work runs on a named worker thread,
// never on the UI thread, and its result comes back as a closure that the UI thread runs
// later. Slow work shows "loading" on its level; a refused thread says so on the level.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace kvn {

class Levels;
class Notices;
class Showing;
class Undo;

// What a finished work hands back: runs once on the UI thread, and only while the menu's
// controller still exists.
using FileActionDone = std::function<void()>;

inline constexpr int file_action_busy_delay_ms = 100;

// Starts `work` on a thread named `thread_name` and runs what it returns on the UI thread
// afterwards. Work still running after 100 ms shows the loading notice on `level`. When the
// system refuses the thread, `refused_notice` (when not empty) shows on `level` as a failure
// and false is returned: the action does not happen.
bool run_file_action(Levels& menu, Notices& notices, std::size_t level, std::string thread_name,
                     std::function<FileActionDone()> work, std::string refused_notice);

// run_file_action for an action that may add an undo step: an undo asked for meanwhile waits
// until what `work` returned has run.
bool run_undoable_file_action(Levels& menu, Notices& notices, Undo& undo, std::size_t level,
                              std::string thread_name, std::function<FileActionDone()> work,
                              std::string refused_notice);

// Whether the restart into an installed update may come now: no window is open and no file
// action is under way, which the end would break off.
bool update_restart_due(const Showing& showing);
// Whether a restart would take nothing the user entered with it: no window or question of the
// program is open (a shown menu may be) and no file action is under way.
bool restart_loses_nothing(const Showing& showing);
// Restarts into the installed update when update_restart_due says it may come now.
void restart_for_update_when_due(const Showing& showing);

// For the end of the program: stops the transfers (stop_transfers) and waits until the work
// of every file action has returned, until `deadline` at most, so that a copy takes its
// temporary file away and the end still comes when a drive hangs; work still running then is
// logged.
void stop_file_actions(std::chrono::steady_clock::time_point deadline);

// The open level showing `folder`, else the active one, else the first.
std::size_t file_action_level(const Levels& menu, const std::filesystem::path& folder);

}  // namespace kvn
