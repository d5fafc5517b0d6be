#pragma once

// The configuration as a TOML table, one entry per key, for every key-by-key operation on
// settings (policy, per-menu settings, merging into an existing file).

#include "config/config.h"
#include "lib/result.h"

#include <toml++/toml.h>

#include <span>
#include <string_view>
#include <string>
#include <variant>

namespace kvn {

// The error of a path that cannot become a TOML string.
inline constexpr std::string_view invalid_utf8_path_error = "path contains invalid UTF-8 characters";

// The table of a record. Fails with "path contains invalid UTF-8 characters" or
// "u64 value was too large".
Result<toml::table> config_to_table(const Config& config);

// The table of a record as every key-by-key operation takes it: of the record itself, or of
// its lossy copy when a path is not UTF-8. A record rebuilt from it gets its exact paths
// back through restore_non_utf8_paths.
Result<toml::table> table_of_config(const Config& config);

// True when every path of the record is valid UTF-8.
bool config_paths_are_utf8(const Config& config);
// A copy with every path replaced by its lossy UTF-8 text.
Config config_with_lossy_paths(const Config& config);
// Gives a record rebuilt from the table of `source`'s lossy copy the exact bytes of the
// paths that came back unchanged.
void restore_non_utf8_paths(Config& rebuilt, const Config& source);

// A copy of `table` without the entries whose keys are listed.
toml::table remove_listed_keys(std::span<const std::string> keys, const toml::table& table);

// The TOML form of an additional folder or menu: the short form (its path) when everything
// else is at the default, else the full record.
using ExtraPathToml = std::variant<std::filesystem::path, ExtraPath>;
using OtherRootToml = std::variant<std::filesystem::path, OtherRoot>;
ExtraPathToml extra_path_to_toml(const ExtraPath& item);
OtherRootToml other_root_to_toml(OtherRoot item);

// Insert `folder_filter` (`entry_override`) as an array of tables.
Result<void> folder_filters_to_table(toml::table& table, const std::vector<FolderFilter>& rules);
Result<void> entry_overrides_to_table(toml::table& table, const std::vector<EntryOverride>& entries);

}  // namespace kvn
