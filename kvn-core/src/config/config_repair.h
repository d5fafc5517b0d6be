#pragma once

// Loading config.toml at start and in the settings window: a missing file is created with
// the defaults, a damaged one is copied aside, salvaged key by key and written back.

#include "config/config.h"
#include "io/io_error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// What a repair could not take over.
struct DamageReport {
    std::vector<std::string> not_taken;        // never empty
    std::optional<std::filesystem::path> copy;  // the kept damaged bytes, when they were kept
};

struct ConfigLoad {
    Config config;  // complete and clamped
    std::optional<DamageReport> damage;
};

// "config.toml.fehlerhaft" beside config.toml.
std::filesystem::path damaged_copy_path(const std::filesystem::path& config_path);

// Makes sure `copy` holds exactly `bytes` on the device: an identical copy is kept, any other
// is replaced atomically, synced with its folder and checked by reading it back.
IoResult<> keep_damaged_copy(const std::filesystem::path& copy, std::string_view bytes);

// The record of config.toml, repairing the file when it is damaged. The damaged file is only
// rewritten once its copy is safely on disk. Errors other than a missing or damaged file
// (no permission, a folder in its place) go to the caller.
IoResult<ConfigLoad> load_or_repair_config(const std::filesystem::path& path);

// The repair of a file that strict reading found damaged (`damage`, its message), for a caller
// that holds the file's saves back itself.
IoResult<ConfigLoad> repair_damaged_config(const std::filesystem::path& path, const std::string& damage);

}  // namespace kvn
