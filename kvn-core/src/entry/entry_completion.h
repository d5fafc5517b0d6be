#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "entry/entry_details.h"
#include "entry/menu_entry.h"
#include "probe/hang_guard.h"

namespace kvn {

struct Config;
struct FolderFilters;
class DesktopPlatform;

struct CompletedEntries {
    std::vector<MenuEntry> entries;
    std::vector<std::string> hidden_desktop_names;
    std::vector<std::filesystem::path> unanswered_paths;  // drive prefixes, each once
};

// Turns the scans of a folder into its entries: every link target probed in one batch
// through `probe` (the hang-guarded wait with the read's time limit), kinds and times taken
// from the answers, show rules, `only_folders` and the folder's `without_icon` applied, and
// the desktop's localized names laid over the entries. An entry whose target did not answer
// stays listed.
CompletedEntries localized_names(const std::filesystem::path& folder, const Config& config,
                                 const DesktopPlatform& platform, const ProbeItemsFn& probe,
                                 const FolderFilters& filters, std::vector<EntryScan> scans);

}  // namespace kvn
