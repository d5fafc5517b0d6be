#pragma once

// The own settings of an additional menu: laying its table over the global record, and
// storing header, footer and size changes either in the menu's table or globally.

#include "config/config.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace toml {
inline namespace v3 {
class table;
}
}  // namespace toml

namespace kvn {

// The keys an additional menu may set in its own table, in file order.
std::span<const std::string_view> menu_setting_keys();
bool is_menu_setting_key(std::string_view key);

// The header and footer keys, `root_name` among them.
std::span<const std::string_view> header_footer_keys();
// The four size limits of a menu.
std::span<const std::string_view> menu_size_keys();

// The effective record of additional menu `index`: the global record with the menu's own
// table laid over it, skipping every key that `policy` pins, clamped. Nothing when the
// index is out of range, the menu has no table of its own or no record can be built; the
// caller then uses the global record. Keys the menu may not set or whose values do not
// read are left out and logged.
std::optional<Config> apply_menu_settings(const Config& global, std::size_t index, const toml::table& policy);

// Stores the header and footer values of `values` for the menu at `menu_path` in `target`:
// a key the menu already sets stays the menu's own (removed when it equals the global
// value); any other goes into the global record. False, with nothing changed, when the menu
// is unknown or a record cannot become a table.
bool set_menu_setting(Config& target, const std::filesystem::path& menu_path, const Config& values);

// Copies the global header and footer settings and every menu's own header and footer
// values of `source` into `target` (menus matched by path; `root_name` stays global).
void copy_header_footer_settings(Config& target, const Config& source);

// Stores the four size limits of `values` for the menu at `menu_path`: removed from its
// table where they equal the global ones. False when the menu is unknown.
bool set_menu_size_limits(Config& target, const std::filesystem::path& menu_path, const Config& values);

bool sets_header_footer_keys(const toml::table& table);
bool sets_menu_size_keys(const toml::table& table);

}  // namespace kvn
