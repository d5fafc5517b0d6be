#pragma once

// What an update hands to the new process at its start: the outcome as switches, and the
// folders it left beside the installation ("new", "update", "old"). Only folders the updater
// recorded creating are ever removed, so a user's own folder of that name is never touched.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kvn {

// The record the updater keeps of the folders it created: one absolute path a line.
inline constexpr std::string_view update_record_name = "update-ordner.txt";

// A version text as numbers; none when it does not parse.
std::optional<std::vector<unsigned long>> parse_version(std::string_view text);

// A crash of the version installed just before the restart ("--update-crash=" with
// "--update-blocked="): logged, and stored as a report when reports are sent.
void report_update_crash(const std::vector<std::string>& args, bool send_error_reports,
                         const std::filesystem::path& report_folder);

struct UpdateHandover {
    bool show_whats_new = false;
    std::optional<std::string> update_status;
    std::vector<std::filesystem::path> removed;  // leftovers removed now
    bool cleanup_started = false;                // "old" is removed later by "update-cleanup"
};

// The hand-over of the update switches and leftovers. Without an installation folder nothing
// is removed and the what-is-new notice is not due.
UpdateHandover hand_over_update(const std::vector<std::string>& args,
                                const std::optional<std::filesystem::path>& install_folder,
                                const std::filesystem::path& record_path);

// Removes `path` when the record lists it; drops it from the record once it is gone. True
// when it is gone afterwards.
bool remove_recorded_leftover(const std::filesystem::path& path, const std::filesystem::path& record_path);

}  // namespace kvn
