#pragma once

// Reading config.toml strictly: any damage is an error, and nothing is written.

#include "config/config.h"
#include "io/io_error.h"

#include <filesystem>

namespace toml {
inline namespace v3 {
class table;
}
}  // namespace toml

namespace kvn {

// What an old file says about the function keys of its time.
struct LegacyKeyFlags {
    // No `show_function_key_more`, and the four old function-key switches all false.
    bool old_function_keys_off = false;
    bool has_open_folder_key = false;
};

LegacyKeyFlags legacy_key_flags(const toml::table& table);

// Carries a file that switched every old function key off over to the current keys.
void migrate_function_keys(Config& config, const LegacyKeyFlags& flags);

// The record of config.toml after any pending save of it, migrated and clamped. A file that
// cannot be read fails with the system's error (a missing one with not_found); damage, a
// foreign encoding included, fails with invalid_data and the shortened reader message.
IoResult<Config> load_config(const std::filesystem::path& path);

}  // namespace kvn
