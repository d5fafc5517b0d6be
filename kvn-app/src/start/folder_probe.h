#pragma once

// The menu folders are probed before anything reads them: a folder on a dead drive delays
// the start by a few seconds at most, never blocks it. Then the shared folder cache is built.

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "config/config.h"
#include "config/policy.h"

namespace kvn {

class DesktopPlatform;
class FolderCache;

// The folders to probe, in order: the menu folder, the additional folders, the other menus'
// folders and the folder rules' folders.
std::vector<std::filesystem::path> probe_folder_list(const Config& config);

// "." and ".." resolved without touching the disk, no trailing separator.
std::filesystem::path lexically_normalized(const std::filesystem::path& path);

// Folders equal after lexical normalisation share one group and one probe thread.
struct ProbeGroup {
    std::filesystem::path key;         // the first member's normalised path
    std::vector<std::size_t> members;  // positions in the folder list
};
std::vector<ProbeGroup> group_probe_folders(const std::vector<std::filesystem::path>& folders);

// Probes the folders of `resolved` (paths already absolute) on "probe" threads, each folder
// with `per_folder` to answer, and returns the effective configuration: every folder that
// answered takes the path the probe resolved (a link entry to a folder becomes the folder).
// Logs "Laufwerk antwortet nicht: <key>" per group that did not answer in time.
Config probe_menu_folders(Config resolved, const std::shared_ptr<const DesktopPlatform>& platform,
                          std::chrono::nanoseconds per_folder = std::chrono::seconds(2));

// The folder cache of the start, with the effective configuration and the menus' own
// configurations under the start's policy.
std::shared_ptr<FolderCache> build_folder_cache(const std::shared_ptr<const Config>& effective,
                                                const std::shared_ptr<const DesktopPlatform>& platform,
                                                const Policy& policy = {});

}  // namespace kvn
