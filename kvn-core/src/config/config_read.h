#pragma once

// From parsed TOML to the configuration record: lenient about what is absent, strict about
// the form of what is present.

#include "config/config.h"

#include <toml++/toml.h>

#include <expected>
#include <string>
#include <vector>

namespace kvn {

// A message with its "{}" filled in, and the keys from the outermost table down to the
// failing value (array positions are not recorded).
struct ConfigReadError {
    std::string message;
    std::vector<std::string> key_path;

    // The message, a line feed, and when there is a key path the line "in `a.b`".
    std::string text() const;
    // Puts `key` in front of the key path.
    ConfigReadError& under(std::string key);
};

template <class T>
using ConfigReadResult = std::expected<T, ConfigReadError>;

// Reads a TOML value, normally the root table of config.toml. With `key_list`, only
// stores the 139 key names there in file order and fails with "nur die Namen".
ConfigReadResult<Config> config_from_table(const toml::node& value, std::vector<std::string>* key_list = nullptr);
// The entries of a table into a record; called by config_from_table.
ConfigReadResult<Config> config_visit_map(const toml::table& table);

// The 139 key names in file order.
const std::vector<std::string>& config_key_names();

// The readers of the four nested lists and of a sort mode; errors carry the key path below
// the key.
ConfigReadResult<std::vector<ExtraPath>> read_extra_paths(const toml::node& value);
ConfigReadResult<std::vector<OtherRoot>> read_other_roots(const toml::node& value);
ConfigReadResult<std::vector<FolderFilter>> read_folder_filters(const toml::node& value);
ConfigReadResult<std::vector<EntryOverride>> read_entry_overrides(const toml::node& value);
ConfigReadResult<SortMode> read_sort_mode(const toml::node& value);

// How an error message describes a value found: "boolean `true`", "integer `5`",
// "string \"x\"", "sequence", "map", ...
std::string describe_toml_value(const toml::node& value);

}  // namespace kvn
