/*
 * Maps each section number to its setting keys and compares or copies the matching fields of two
 * records. The config's key macro is expanded into one walk over the fields of both records; a
 * visitor gets each field with its name and acts when the section's list holds that name.
 * section_states does this against the defaults for all sections and leaves pinned keys out. The
 * table is the only shared data, constant and built on first use.
 */
#include "settings/sections.h"

#include <algorithm>
#include <vector>

namespace kvn {

namespace {

using Keys = std::vector<std::string_view>;

// A list's place is its section id, so a list moved or inserted in the middle renumbers the ones
// after it. Names are compared as text with the config's key names: a misspelt one matches no
// field and is silently skipped. A key in no list, such as language, is neither compared nor
// copied by section.
const std::array<Keys, section_count>& section_table() {
    static const std::array<Keys, section_count> table = {{
        {"show_tray_icon", "show_in_taskbar", "show_taskbar_label"},
        {"app_icon", "app_icon_monochrome"},
        {"hotkey", "mouse_hotkey"},
        {"file_manager_entry"},
        {"menu_style", "glass_style", "transparency_percent", "rounded_corners", "corner_radius_percent",
         "border_width_pixels", "background_image", "use_fading"},
        {"scroll_bar_width_pixels", "scroll_bar_width_percent_touch", "scroll_bar_arrows"},
        {"appearance", "accent_color", "color_background", "color_dark_mode_background", "color_text",
         "color_dark_mode_text", "color_header", "color_dark_mode_header", "color_header_text",
         "color_dark_mode_header_text", "color_background_border", "color_dark_mode_background_border",
         "color_separator", "color_dark_mode_separator", "color_open_folder", "color_dark_mode_open_folder",
         "color_folder_icons", "color_dark_mode_folder_icons", "color_warning", "color_dark_mode_warning",
         "color_selected_item_border", "color_dark_mode_selected_item_border", "color_open_folder_border",
         "color_dark_mode_open_folder_border"},
        {"color_arrow", "color_arrow_dark_mode", "color_arrow_click", "color_arrow_click_dark_mode",
         "color_arrow_click_background", "color_arrow_click_background_dark_mode", "color_scrollbar_background",
         "color_scrollbar_background_dark_mode", "color_slider", "color_slider_dark_mode", "color_slider_dragging",
         "color_slider_dragging_dark_mode"},
        {"appear_at_mouse_location", "open_direction", "open_direction_when_moved", "appear_next_to_previous_menu",
         "overlapping_offset_pixels", "submenu_gap_pixels"},
        {"size_percent", "icon_size_percent", "row_height_percent", "row_height_percent_touch", "height_max_percent",
         "height_min_percent", "columns_max", "width_max_percent", "width_fit_names", "width_min_percent"},
        {"sort", "manual_order", "order_in_menu_folder", "link_icons_in_menu_folder", "hidden_files",
         "hide_file_extensions", "separators", "show_link_overlay", "show_item_tooltips", "show_thumbnails",
         "resolve_links", "generate_shortcuts_to_drives", "search_pattern", "only_folders", "exclude",
         "hide_gitignored"},
        {"show_directory_title", "title_mode", "open_dir_with_title_double_click", "show_search_bar",
         "search_bar_position", "show_count_of_elements_below", "icon_only", "show_function_key_feedback",
         "show_function_key_more", "show_function_key_open_folder", "function_keys_position"},
        {"open_delay_ms", "close_delay_ms"},
        {"open_item_with_one_click", "open_item_with_one_click_extensions", "open_dir_with_one_click",
         "open_dir_with_double_click", "file_manager", "file_manager_args", "file_manager_reveal"},
        {"close_on_focus_lost", "close_after_open", "pin_on_open", "reopen_after_close"},
        {"search_subfolders", "search_fuzzy"},
        {"drag_drop_items", "drop_action"},
        {"ask_on_link_drop", "link_hotkey", "ask_on_file_drop"},
        {"classic_context_menu"},
        {"space_preview"},
        {"preload_depth", "preload_max_entries"},
        {"show_settings_stage"},
        {"auto_update", "beta_updates"},
        {"log_timing", "send_error_reports"},
    }};
    return table;
}

// The lists of records (folders, menus, rules) are in no section.
template <class T>
inline constexpr bool comparable_field = true;
// A false here keeps the == below from being compiled for the type, so its elements need no
// comparison. copy_section has no such filter: a key of this type put into the table would be
// copied, yet would not make its section differ.
template <>
inline constexpr bool comparable_field<std::vector<ExtraPath>> = false;
template <>
inline constexpr bool comparable_field<std::vector<OtherRoot>> = false;
template <>
inline constexpr bool comparable_field<std::vector<FolderFilter>> = false;
template <>
inline constexpr bool comparable_field<std::vector<EntryOverride>> = false;

// An id outside the table has an empty key list, so nothing is in it.
bool in_section(std::uint8_t id, std::string_view key) {
    const auto keys = section_keys(id);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Calls f(name, field of a, field of b) for every key in file order.
template <class A, class F>
void visit_field_pairs(A& a, const Config& b, F&& f) {
// A key named sort becomes f("sort", a.sort, b.sort). The fields keep their own types, so f has to
// be a generic lambda.
#define KVN_SECTION_PAIR(name, type, default_value, kind, group) f(std::string_view(#name), a.name, b.name);
    KVN_CONFIG_KEYS(KVN_SECTION_PAIR)
#undef KVN_SECTION_PAIR
}

}  // namespace

std::span<const std::string_view> section_keys(std::uint8_t id) {
    if (id >= section_count) return {};
    return section_table()[id];
}

bool section_differs(std::uint8_t id, const Config& a, const Config& b) {
    bool differs = false;
    // The walk cannot be stopped early; once a difference is found, the flag just spares the
    // remaining comparisons.
    visit_field_pairs(a, b, [&](std::string_view name, const auto& x, const auto& y) {
        if constexpr (comparable_field<std::remove_cvref_t<decltype(x)>>) {
            if (!differs && in_section(id, name) && !(x == y)) differs = true;
        }
    });
    return differs;
}

void copy_section(std::uint8_t id, Config& target, const Config& source) {
    // target is passed as the non-const record, which makes its fields assignable; fields outside
    // the section stay as they are.
    visit_field_pairs(target, source, [&](std::string_view name, auto& to, const auto& from) {
        if (in_section(id, name)) to = from;
    });
}

bool section_all_pinned(std::uint8_t id, std::span<const std::string> pinned) {
    const auto keys = section_keys(id);
    // all_of is true for an empty list, so without the first test an unknown id would count as
    // fully pinned.
    return !keys.empty() && std::all_of(keys.begin(), keys.end(), [&](std::string_view key) {
        return std::find(pinned.begin(), pinned.end(), key) != pinned.end();
    });
}

SectionStates section_states(const Config& edited, const Config& defaults, std::optional<std::uint8_t> pending,
                             std::span<const std::string> pinned) {
    SectionStates states{};
    for (std::uint8_t id = 0; id < section_count; ++id) {
        // Compared through the optional, as section 0 is a valid pending section and must not be
        // taken for none.
        if (pending && *pending == id) {
            states[id] = static_cast<std::uint8_t>(SectionState::just_reset);
            continue;
        }
        bool differs = false;
        visit_field_pairs(edited, defaults, [&](std::string_view name, const auto& x, const auto& y) {
            if constexpr (comparable_field<std::remove_cvref_t<decltype(x)>>) {
                // The test of differs has to come first because the line below assigns the flag
                // anew: after an unpinned difference, a later pinned key that differs would set it
                // back to false.
                if (differs || !in_section(id, name) || x == y) return;
                // A differing key counts only when it is not pinned, so a section whose
                // differences are all pinned stays same.
                differs = std::find(pinned.begin(), pinned.end(), name) == pinned.end();
            }
        });
        states[id] = static_cast<std::uint8_t>(differs ? SectionState::differs : SectionState::same);
    }
    return states;
}

}  // namespace kvn
