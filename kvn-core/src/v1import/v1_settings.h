#pragma once

// Taking over a settings file: a version-1 XML file, or a TOML file this program exported.
// Nothing is written here; the caller shows the result and saves it.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "io/io_error.h"
#include "v1import/v1_mapping.h"

namespace kvn {

struct V1Import {
    Config config;  // within the value limits
    // Folders of a version-1 file not found here; they stay in `config` as written.
    std::vector<std::filesystem::path> missing_folders;
    std::vector<V1Note> notes;
    bool from_v1 = false;  // a version-1 XML file, not a TOML settings file
};

// Reads the file at `path` (after a pending save of it) and takes it over. Fails only when it
// cannot be read, or when a TOML file is invalid or holds no configuration key. Version-1
// folders are looked for below `home` (the home folder; none: unknown).
IoResult<V1Import> import_v1_settings(const std::filesystem::path& path, const std::optional<std::filesystem::path>& home);
// The same with the home folder of the environment.
IoResult<V1Import> import_v1_settings(const std::filesystem::path& path);

// Folders below the program's folder become relative to it when config.toml lies there (a
// portable set-up), so they move with the program; anything else stays as it is.
void relativize_import_paths(Config& config, const std::filesystem::path& config_path);
// The same with the portable set-up's folder given (none: not portable).
void relativize_import_paths(Config& config, const std::filesystem::path& config_path,
                             const std::optional<std::filesystem::path>& program_folder);

// Whether an import failed because the file holds none of the program's settings.
bool holds_no_settings(const IoError& error);

// The version-1 route before the folders are looked for: the mapping, and for a file named
// "user.config" relative folders taken against the folder that holds it.
V1Mapped read_v1_settings_file(std::string_view text, const std::filesystem::path& path);

}  // namespace kvn
