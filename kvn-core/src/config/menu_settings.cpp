/*
 * Lays an additional menu's own TOML table over the global record and stores edited values back
 * into either of them. For reading, the global record becomes a table, takes the menu's keys one
 * at a time and is read back as a record. For storing, edited values are compared with the global
 * ones, and a menu's table keeps an entry only where they differ. Applying finds a menu by index,
 * storing by path.
 */
#include "config/menu_settings.h"

#include "config/config_keys.h"
#include "config/config_read.h"
#include "config/config_table.h"
#include "config/file_extras.h"
#include "config/toml_lenient.h"
#include "log/log.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kvn {

namespace {

constexpr std::size_t count_menu_keys() {
    std::size_t count = 0;
    for (const KeyInfo& key : config_keys) count += key.menu ? 1 : 0;
    return count;
}

constexpr std::size_t menu_key_count = count_menu_keys();
// Adding or removing a menu flag in config_keys stops the build here until the number is adapted.
static_assert(menu_key_count == 96, "an additional menu may set 96 keys");

constexpr std::array<std::string_view, menu_key_count> menu_keys = [] {
    std::array<std::string_view, menu_key_count> out{};
    std::size_t i = 0;
    for (const KeyInfo& key : config_keys) {
        if (key.menu) out[i++] = key.name;
    }
    return out;
}();

// Each name except root_name needs a branch in copy_global_header_footer, which passes over a name
// it does not know without an error.
constexpr std::array<std::string_view, 10> header_footer = {
    "show_directory_title",          "title_mode",           "root_name",
    "show_search_bar",               "search_bar_position",  "show_count_of_elements_below",
    "show_function_key_more",        "show_function_key_open_folder", "function_keys_position",
    "header_buttons",
};

constexpr std::array<std::string_view, 4> size_keys = {"width_max_percent", "width_min_percent",
                                                       "height_max_percent", "height_min_percent"};

// The global value of one header or footer setting; `root_name` is never copied this way.
void copy_global_header_footer(Config& target, const Config& source, std::string_view key) {
    if (key == "show_directory_title") target.show_directory_title = source.show_directory_title;
    else if (key == "title_mode") target.title_mode = source.title_mode;
    else if (key == "show_search_bar") target.show_search_bar = source.show_search_bar;
    else if (key == "search_bar_position") target.search_bar_position = source.search_bar_position;
    else if (key == "show_count_of_elements_below") target.show_count_of_elements_below = source.show_count_of_elements_below;
    else if (key == "show_function_key_more") target.show_function_key_more = source.show_function_key_more;
    else if (key == "show_function_key_open_folder") target.show_function_key_open_folder = source.show_function_key_open_folder;
    else if (key == "function_keys_position") target.function_keys_position = source.function_keys_position;
    else if (key == "header_buttons") target.header_buttons = source.header_buttons;
}

// The last return also catches unknown names, so callers pass only names from size_keys, and a
// further limit needs its own test before it.
std::uint32_t Config::* size_field(std::string_view key) {
    if (key == "width_max_percent") return &Config::width_max_percent;
    if (key == "width_min_percent") return &Config::width_min_percent;
    if (key == "height_max_percent") return &Config::height_max_percent;
    return &Config::height_min_percent;
}

OtherRoot* find_menu(Config& config, const std::filesystem::path& menu_path) {
    for (OtherRoot& menu : config.other_roots) {
        if (same_path(menu.path, menu_path)) return &menu;
    }
    return nullptr;
}

const OtherRoot* find_menu(const Config& config, const std::filesystem::path& menu_path) {
    for (const OtherRoot& menu : config.other_roots) {
        if (same_path(menu.path, menu_path)) return &menu;
    }
    return nullptr;
}

bool holds_any(const toml::table& table, std::span<const std::string_view> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](std::string_view key) { return table.contains(key); });
}

}  // namespace

std::span<const std::string_view> menu_setting_keys() { return menu_keys; }

bool is_menu_setting_key(std::string_view key) {
    return std::find(menu_keys.begin(), menu_keys.end(), key) != menu_keys.end();
}

std::span<const std::string_view> header_footer_keys() { return header_footer; }
std::span<const std::string_view> menu_size_keys() { return size_keys; }

std::optional<Config> apply_menu_settings(const Config& global, std::size_t index, const toml::table& policy) {
    if (index >= global.other_roots.size()) return std::nullopt;
    const OtherRoot& menu = global.other_roots[index];
    if (menu.settings.empty()) return std::nullopt;

    auto table = table_of_config(global);
    if (!table) {
        log_line("Einstellungen des Menüs {} nicht übernommen: {}", menu.path.string(), table.error());
        return std::nullopt;
    }

    // Collects keys no menu may set and keys whose value does not read. Pinned keys are skipped
    // without being listed.
    std::vector<std::string> not_taken;
    for (const auto& [key, value] : menu.settings.table()) {
        const std::string_view name = key.str();
        if (!is_menu_setting_key(name)) {
            not_taken.emplace_back(name);
            continue;
        }
        // What the administrator pins, no menu overrides.
        if (policy.contains(name)) continue;
        // Cloned because insert_or_assign destroys the node that `old` points to.
        std::unique_ptr<toml::node> replaced;
        if (const toml::node* old = table->get(name)) replaced = clone_toml_node(*old);
        table->insert_or_assign(name, value);
        // The whole table is read again after each key, so a bad value costs only its own key. It
        // is judged together with the global values and the menu keys taken before it.
        if (config_from_table(*table)) continue;
        // Back to the state before this key: the old value, or no entry where the global table had
        // none. A bad value left in could make the later keys fail too.
        if (replaced) {
            table->insert_or_assign(name, *replaced);
        } else {
            table->erase(name);
        }
        not_taken.emplace_back(name);
    }
    if (!not_taken.empty()) {
        log_line("Menü {}: nicht übernommen: {}", menu.path.string(), format_skipped_keys(not_taken));
    }

    auto effective = config_from_table(*table);
    if (!effective) return std::nullopt;
    // A path that is not UTF-8 cannot pass through TOML text unchanged, so it is taken from the
    // global record again.
    restore_non_utf8_paths(*effective, global);
    effective->scale_factor = global.scale_factor;
    // Comes once the values are final, so that the limits also apply to the menu's own numbers.
    clamp_config(*effective);
    return std::move(*effective);
}

bool set_menu_setting(Config& target, const std::filesystem::path& menu_path, const Config& values) {
    OtherRoot* menu = find_menu(target, menu_path);
    if (!menu) return false;
    // Both tables are made before the loop and not refreshed in it. That is enough because a key
    // is either copied into the global record or compared with it, not both.
    const auto target_table = table_of_config(target);
    const auto values_table = table_of_config(values);
    if (!target_table || !values_table) return false;

    for (const std::string_view key : header_footer) {
        if (!menu->settings.contains(key)) {
            copy_global_header_footer(target, values, key);
            continue;
        }
        toml::table& own = menu->settings.table();
        const toml::node* new_value = values_table->get(key);
        const toml::node* global_value = target_table->get(key);
        // A missing global value counts as different. With a global false, a new true is stored
        // for the menu, while a new false erases the entry and lets the menu follow the global
        // record.
        if (new_value && (!global_value || !toml_values_equal(*global_value, *new_value))) {
            own.insert_or_assign(key, *new_value);
        } else {
            own.erase(key);
        }
    }
    return true;
}

// Menus found only in `target` keep their values, and menus found only in `source` are not added.
void copy_header_footer_settings(Config& target, const Config& source) {
    for (const std::string_view key : header_footer) copy_global_header_footer(target, source, key);
    for (OtherRoot& menu : target.other_roots) {
        const OtherRoot* counterpart = find_menu(source, menu.path);
        if (!counterpart) continue;
        for (const std::string_view key : header_footer) {
            // Own values are mirrored, root_name included: a key the counterpart lacks is erased,
            // so this menu falls back to the global value as well.
            if (const toml::node* value = counterpart->settings.table().get(key)) {
                menu.settings.table().insert_or_assign(key, *value);
            } else if (menu.settings.contains(key)) {
                menu.settings.table().erase(key);
            }
        }
    }
}

// Unlike set_menu_setting, this leaves the global limits alone and only compares with them.
// Against a global 80, a value of 80 removes the menu's entry and 60 is stored as 60.
bool set_menu_size_limits(Config& target, const std::filesystem::path& menu_path, const Config& values) {
    OtherRoot* menu = find_menu(target, menu_path);
    if (!menu) return false;
    for (const std::string_view key : size_keys) {
        const auto field = size_field(key);
        if (values.*field == target.*field) {
            if (menu->settings.contains(key)) menu->settings.table().erase(key);
        } else {
            // TOML integers are signed 64-bit, which holds every uint32 value.
            menu->settings.table().insert_or_assign(key, static_cast<std::int64_t>(values.*field));
        }
    }
    return true;
}

bool sets_header_footer_keys(const toml::table& table) { return holds_any(table, header_footer); }
bool sets_menu_size_keys(const toml::table& table) { return holds_any(table, size_keys); }

}  // namespace kvn
