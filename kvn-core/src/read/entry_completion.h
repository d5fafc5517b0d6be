#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "entry/menu_entry.h"
#include "read/entry_details.h"

namespace kvn {

struct Config;
struct FolderFilters;
class DesktopPlatform;

// The answer about one link target.
struct TargetAnswer {
    enum class Kind : std::uint8_t { no_answer, error, metadata };
    Kind kind = Kind::no_answer;
    bool is_dir = false;
    bool is_regular = false;
    FileTime mtime;  // following links; no time when the file system gives none
};

// Answers for every path, in order, within `time_limit`.
using ProbeTargets =
    std::function<std::vector<TargetAnswer>(const std::vector<std::filesystem::path>& paths,
                                            std::chrono::nanoseconds time_limit)>;

// One stat per path on the calling thread, without a time limit. The hang-guarded probe
// that gives up on a dead drive takes its place.
std::vector<TargetAnswer> probe_targets_in_turn(const std::vector<std::filesystem::path>& paths,
                                                std::chrono::nanoseconds time_limit);

struct CompletedEntries {
    std::vector<MenuEntry> entries;
    std::vector<std::string> hidden_desktop_names;
    std::vector<std::filesystem::path> unanswered_paths;  // drive prefixes, each once
};

// Turns the scans of a folder into its entries: link targets probed in one batch, kinds and
// times taken from them, show rules, `only_folders` and the folder's `without_icon` applied,
// and the desktop's localized names laid over the entries.
CompletedEntries localized_names(const std::filesystem::path& folder, const Config& config,
                                 const DesktopPlatform& platform, const ProbeTargets& probe,
                                 std::chrono::nanoseconds time_limit, const FolderFilters& filters,
                                 std::vector<EntryScan> scans);
// The same for scans already added up; the entries are completed in place.
CompletedEntries localized_names(const std::filesystem::path& folder, const Config& config,
                                 const DesktopPlatform& platform, const ProbeTargets& probe,
                                 std::chrono::nanoseconds time_limit, const FolderFilters& filters,
                                 ScannedItems items);

}  // namespace kvn
