/*
 * Separates what a parsed config table holds beyond the record. The record's top-level key names
 * come from config_from_table, and extract_file_extras takes those and the obsolete keys out of
 * the table. It then walks the four lists and takes the fields named by known_element_fields out
 * of each table element. What is left over goes into a FileExtras, with each element's extras tied
 * to a copy of its path. The input table is only read.
 */
#include "config/file_extras.h"

#include <type_traits>

#include "config/config_read.h"
#include "config/config_table.h"

namespace kvn {

namespace {

const std::vector<std::string> extra_path_known_fields = {"path", "recursive", "only_files", "search_only"};
const std::vector<std::string> other_root_known_fields = {"path", "name", "hotkey", "tray_icon", "icon",
                                                    "icon_file", "taskbar_button", "apps", "settings"};
const std::vector<std::string> folder_filter_known_fields = {"path", "show", "hide", "sort", "hide_extensions",
                                                       "without_icon", "search_fuzzy", "search_subfolders"};
const std::vector<std::string> entry_override_known_fields = {"path", "name", "icon"};

const std::vector<std::string> obsolete_top_level_keys = {
    "stripe_rows",
    "color_stripes",
    "support_gamepad",
    "background_tiled",
    "color_arrow_hover",
    "color_slider_hover",
    "tray_hover_opens_menu",
    "color_dark_mode_stripes",
    "show_function_key_restart",
    "show_function_key_settings",
    "show_function_key_pin_menu",
    "tray_right_click_opens_menu",
    "color_arrow_hover_dark_mode",
    "color_arrow_hover_background",
    "color_slider_hover_dark_mode",
    "color_slider_arrows_and_track_hover",
    "color_arrow_hover_background_dark_mode",
    "color_slider_arrows_and_track_hover_dark_mode",
};

}  // namespace

// A key outside the four lists gives an empty span, so a list added to extras_list_keys also needs
// a branch here, or its known fields, path included, would count as extras.
std::span<const std::string> known_element_fields(std::string_view list_key) {
    if (list_key == "extra_paths") return extra_path_known_fields;
    if (list_key == "other_roots") return other_root_known_fields;
    if (list_key == "folder_filter") return folder_filter_known_fields;
    if (list_key == "entry_override") return entry_override_known_fields;
    return {};
}

std::span<const std::string> obsolete_config_keys() { return obsolete_top_level_keys; }

FileExtras extract_file_extras(const toml::table& table) {
    // An empty table is read just to collect the key names; the resulting record is discarded.
    std::vector<std::string> record_keys;
    (void)config_from_table(toml::table{}, &record_keys);

    FileExtras out;
    out.unknown = remove_listed_keys(record_keys, table);
    for (const std::string& obsolete : obsolete_top_level_keys) out.unknown.erase(obsolete);

    for (const std::string_view list_key : extras_list_keys) {
        // Null when the key is missing or holds something other than an array; such a list adds no
        // elements.
        const toml::array* array = table[list_key].as_array();
        if (!array) continue;
        const auto known = known_element_fields(list_key);
        for (const toml::node& element : *array) {
            const toml::table* fields = element.as_table();
            if (!fields) continue;
            toml::table extras = remove_listed_keys(known, *fields);
            const toml::node* path = fields->get("path");
            // The path is what identifies the element later, so extras without one are dropped.
            if (extras.empty() || !path) continue;
            out.elements.push_back({std::string(list_key), clone_toml_node(*path), std::move(extras)});
        }
    }
    return out;
}

std::unique_ptr<toml::node> clone_toml_node(const toml::node& value) {
    // The visitor sees the concrete node type; stripping const and reference from it lets
    // make_unique copy-construct a table, array or value of that same type.
    return value.visit([](const auto& concrete) -> std::unique_ptr<toml::node> {
        return std::make_unique<std::remove_cvref_t<decltype(concrete)>>(concrete);
    });
}

bool toml_values_equal(const toml::node& a, const toml::node& b) {
    // Type counts as well as value: the integer 1 and the float 1.0 differ.
    return toml::node_view<const toml::node>(a) == toml::node_view<const toml::node>(b);
}

}  // namespace kvn
