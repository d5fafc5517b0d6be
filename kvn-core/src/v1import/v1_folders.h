#pragma once

// Version-1 folders are Windows paths (a drive, %USERPROFILE%, a network share). They are
// looked for on this machine below the home folder and its cloud-storage folders.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"

namespace kvn {

// The cloud-storage folders that exist below `home`: Dropbox, OneDrive, SynologyDrive, the
// iCloud folder and every entry of Library/CloudStorage.
std::vector<std::filesystem::path> cloud_folder_paths(const std::filesystem::path& home);

// The folder names of a version-1 path: split at "\" and "/", "%" cut from both ends of
// each, drive letters, empty pieces and "." dropped, ".." taking back the piece before.
std::vector<std::string> split_v1_path(std::string_view text);

// Replaces the menu folder and every additional folder by the local folder found for it and
// returns those not found, in that order. `home` is the home folder (none: unknown).
std::vector<std::filesystem::path> translate_v1_folders(Config& config, const std::optional<std::filesystem::path>& home);

}  // namespace kvn
