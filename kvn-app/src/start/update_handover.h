#pragma once

// What an update hands to the new process at its start: the outcome as switches, and the
// files it left beside the program file (P.new, P.update, P.old). Only files the updater
// recorded creating are ever removed, so a user's own file of that name is never touched;
// the previous version stays until the update watcher can no longer need it.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvn {

// The record the updater keeps of the files it created: one absolute path a line.
inline constexpr std::string_view update_record_name = "update-ordner.txt";
// Beside it: the last version the user was told of, by the update check or a watched run.
inline constexpr std::string_view notified_version_name = "gemeldet.txt";

// How long the update watcher watches a new version, and when after the start of a watched
// run its previous version may go.
inline constexpr std::chrono::seconds update_watch_period{120};
inline constexpr std::chrono::seconds watched_cleanup_delay{125};

// A crash of the version installed just before the restart ("--update-crash=" with
// "--update-blocked="): logged, and stored as a report when reports are sent. True when the
// start tells of such a crash.
bool report_update_crash(const std::vector<std::string>& args, bool send_error_reports,
                         const std::filesystem::path& report_folder);

struct UpdateHandover {
    bool show_whats_new = false;
    std::optional<std::string> update_status;
    std::vector<std::filesystem::path> removed;  // leftovers removed now
    bool cleanup_started = false;                // the previous version goes later, on "update-cleanup"
    // After a watched restart: the previous version, kept while the watcher may put it back.
    std::optional<std::filesystem::path> kept_for_watcher;
};

// The hand-over of the update switches and leftovers: sets the update status, removes the
// recorded leftovers of an installation, and the previous version now or, after a watched
// restart, once the watcher's period has ended. When the previous version goes later, its
// removal runs `whats_new` on the UI thread (unless the update was blocked, or a watched run
// told of this version already). Without a program file nothing is removed and the what-is-new
// notice is not due.
UpdateHandover hand_over_update(const std::vector<std::string>& args,
                                const std::optional<std::filesystem::path>& program_file,
                                const std::filesystem::path& record_path, std::function<void()> whats_new = {});

// At a clean end of a watched run the watcher has nothing left to put back: the previous
// version goes now, or the next start would take it for a fresh update and tell of it again.
// A version installed in this run keeps its own previous version for its restart.
void end_update_watch(const UpdateHandover& handover, const std::filesystem::path& record_path);

}  // namespace kvn
