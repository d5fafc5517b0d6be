#pragma once

// Turning a newer release into the program file: the check with its download and digest
// check, the new file prepared beside the old one and swapped in, the previous version kept
// aside for a roll-back, and the state of this run's update.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "lib/result.h"
#include "update/update_feed.h"

namespace kvn {

// The paths beside the program file P: its name with the extension (the part after the last
// dot that is not the first character) replaced, or one added.
struct UpdatePaths {
    std::filesystem::path program;  // P
    std::filesystem::path next;     // P.new: the prepared new program file
    std::filesystem::path old;      // P.old: the previous version after a swap
    std::filesystem::path unpack;   // P.update: the folder an archive is unpacked in
};
UpdatePaths update_paths(const std::filesystem::path& program_file);

// The record of what the updater created beside the program file (one absolute path a line):
// start-up removes leftovers only when they are listed, so a user's own file of that name
// stays.
void record_update_leftovers(const std::filesystem::path& record, const std::vector<std::filesystem::path>& paths);
std::vector<std::filesystem::path> read_update_record(const std::filesystem::path& record);
// Removes `path` when the record lists it (never through a link) and drops it from the record
// once it is gone. True when it is gone afterwards.
bool remove_recorded_leftover(const std::filesystem::path& path, const std::filesystem::path& record);

// Flushes a regular file, or every regular file below a folder, to the disk; links and other
// kinds are skipped, errors ignored.
void sync_tree(const std::filesystem::path& path);

// Puts `new_file` in place of the program file and keeps the previous one as P.old. There is
// no moment without a program file: the old one is linked aside before the new one is renamed
// over it. On failure the program file is as it was and the new file is removed.
Result<void> swap_in_new_version(const std::filesystem::path& program, const std::filesystem::path& new_file);

// Puts P.old back in place of the program file, in one rename; "<P.old> fehlt" without it.
Result<void> restore_previous_version(const std::filesystem::path& program);

// The version installed in this run and waiting for the restart; set once.
std::optional<std::string> ready_update_version();
// A version not to be installed again in this run.
void set_update_status(std::string version);
std::optional<std::string> update_status();

// The result of a check: none when no newer version exists, else the version now installed.
using UpdateCheckResult = Result<std::optional<std::string>>;

struct UpdateInstall {
    UpdateFeeds feeds;
    // Where the updater records what it creates; none: nothing is recorded.
    std::optional<std::filesystem::path> record;
    // The UI thread runs this every 30 s once an update is installed, until it restarts.
    std::function<void()> restart;
};

// Asks the feeds, downloads the newest release that is not blocked, checks its digest,
// prepares and swaps it in. Nothing downloaded is unpacked or written as a program before its
// list's signature and its digest are verified. One check at a time; a later one returns the
// version installed before at once. Worker threads only.
UpdateCheckResult check_and_install_update(const UpdateTarget& target, bool prereleases, const UpdateInstall& install);

// Removes `path` now, unless `not_before` lies ahead; true when it is gone at once. Otherwise
// the thread "update-cleanup" removes it (from `not_before` on, trying for 10 s) and, with
// `announce`, posts `completion` to the UI thread once it is gone. A later removal leaves a
// different file put under `path` meanwhile alone.
bool spawn_update_cleanup(const std::filesystem::path& path, std::function<void()> completion, bool announce,
                          std::chrono::steady_clock::time_point not_before = {});

}  // namespace kvn
