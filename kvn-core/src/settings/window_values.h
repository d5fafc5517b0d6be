#pragma once

// What the settings window shows of a configuration and how it is read back: one value per
// setting for the specialised controls (numbers, indexes, flags, texts) and six lists of
// generic rows drawn by one row widget. Writing limits what is shown; reading converts the
// window's numbers and indexes back into setting values and holds each to its limits. The
// two directions use the same names, so a value changed on a page is read back from exactly
// the place it was written to.

#include "config/config.h"
#include "config/hotkey.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// --- the window's values, by kind; each name is a property of the window ---

// Numbers (floating point in the window), written limited and read back with the number
// conversion.
#define KVN_SETTINGS_NUMBERS(X)                                                                  \
    X(size_percent) X(icon_size_percent) X(row_height_percent) X(row_height_percent_touch)     \
    X(height_max_percent) X(height_min_percent) X(columns_max) X(width_max_percent)            \
    X(width_min_percent) X(transparency_percent) X(corner_radius_percent) X(border_width_pixels) \
    X(scroll_bar_width_pixels) X(scroll_bar_width_percent_touch) X(overlapping_offset_pixels)  \
    X(submenu_gap_pixels) X(open_delay_ms) X(close_delay_ms)

// Indexes that are written and read back.
#define KVN_SETTINGS_INDEXES(X)                                                                  \
    X(language_index) X(appearance) X(accent_index) X(menu_style) X(glass_style)               \
    X(open_direction) X(drop_action) X(space_preview) X(preload_depth) X(preload_max_entries)  \
    X(auto_update)

// Indexes only shown: their settings are read back from the rows or changed by handlers.
#define KVN_SETTINGS_SHOWN_INDEXES(X)                                                            \
    X(mouse_button) X(open_dir_choice) X(app_icon_choice) X(title_mode) X(search_bar_position) \
    X(function_keys_position) X(colour_preset_choice)

// Flags that are written and read back.
#define KVN_SETTINGS_FLAGS(X)                                                                    \
    X(width_fit_names) X(open_direction_when_moved) X(appear_at_mouse_location) X(use_fading)  \
    X(rounded_corners) X(scroll_bar_arrows) X(overlapping_submenus) X(ask_on_link_drop)        \
    X(ask_on_file_drop) X(drag_drop_items) X(classic_context_menu) X(file_manager_entry)       \
    X(search_subfolders) X(search_fuzzy) X(show_settings_stage) X(log_timing)                  \
    X(send_error_reports) X(beta_updates) X(app_icon_monochrome)

// Flags only shown (copies beside the rows for the stage, and states of other settings).
#define KVN_SETTINGS_SHOWN_FLAGS(X)                                                              \
    X(has_background_image) X(app_icon_not_v1) X(manual_order) X(show_item_tooltips)           \
    X(show_thumbnails) X(close_on_focus_lost) X(close_after_open) X(pin_on_open)               \
    X(open_item_with_one_click) X(show_tray_icon) X(show_in_taskbar) X(show_taskbar_label)     \
    X(show_directory_title) X(show_search_bar) X(show_count_of_elements_below) X(icon_only)

// Texts only shown.
#define KVN_SETTINGS_TEXTS(X) X(hotkey_text) X(mouse_hotkey_text) X(link_hotkey_text) X(file_manager_name) X(root_name)

// The six row lists, by the page they belong to.
#define KVN_SETTINGS_ROW_LISTS(X) \
    X(content_rows) X(closing_rows) X(one_click_rows) X(file_manager_rows) X(tray_rows) X(header_footer_rows)

// The whole table, each list given to the macro of its kind: code that treats every value of a
// kind alike writes it once. KVN_SETTINGS_SKIP leaves a kind out.
#define KVN_SETTINGS_VALUES(NUMBER, INDEX, FLAG, TEXT, ROWS)                                    \
    KVN_SETTINGS_NUMBERS(NUMBER) KVN_SETTINGS_INDEXES(INDEX) KVN_SETTINGS_SHOWN_INDEXES(INDEX) \
    KVN_SETTINGS_FLAGS(FLAG) KVN_SETTINGS_SHOWN_FLAGS(FLAG) KVN_SETTINGS_TEXTS(TEXT)           \
    KVN_SETTINGS_ROW_LISTS(ROWS)
#define KVN_SETTINGS_SKIP(name)

// --- the generic rows ---

enum class SettingKind : std::uint8_t { toggle = 0, choice = 1, text = 2 };

// One row of a row list. `key` names the setting and finds the row when it is read back; `id`
// is the row's fixed number in its section, whatever its place in the list.
struct CardSetting {
    std::string key;
    std::string text;         // a text row's value
    std::int32_t id = 0;
    std::int32_t choice = 0;  // a choice row's selected option
    SettingKind kind = SettingKind::toggle;
    bool checked = false;     // a toggle row's state
    bool operator==(const CardSetting&) const = default;
};
using CardSettings = std::vector<CardSetting>;

// Every value the window shows of a configuration. A row list that is absent stands for a
// window without that list: reading it back leaves its keys alone.
struct SettingsValues {
#define KVN_SETTINGS_NUMBER_FIELD(name) double name = 0;
#define KVN_SETTINGS_INDEX_FIELD(name) std::int32_t name = 0;
#define KVN_SETTINGS_FLAG_FIELD(name) bool name = false;
#define KVN_SETTINGS_TEXT_FIELD(name) std::string name;
#define KVN_SETTINGS_ROWS_FIELD(name) std::optional<CardSettings> name;
    KVN_SETTINGS_VALUES(KVN_SETTINGS_NUMBER_FIELD, KVN_SETTINGS_INDEX_FIELD, KVN_SETTINGS_FLAG_FIELD,
                        KVN_SETTINGS_TEXT_FIELD, KVN_SETTINGS_ROWS_FIELD)
#undef KVN_SETTINGS_NUMBER_FIELD
#undef KVN_SETTINGS_INDEX_FIELD
#undef KVN_SETTINGS_FLAG_FIELD
#undef KVN_SETTINGS_TEXT_FIELD
#undef KVN_SETTINGS_ROWS_FIELD
};

// --- writing and reading ---

// The values of `config` as the window shows them; hot keys in `names`.
SettingsValues settings_values_of(const Config& config, const HotkeyDisplayNames& names);

// Reads the window's values back into `config`: every key the window shows and reads, with
// the conversions and limits of each; every other key stays. A row whose key does not belong
// to its list is a broken invariant (the lists are only ever written by settings_values_of).
void read_settings_values(const SettingsValues& values, Config& config);

// The rows of each list for `config`, in their fixed order.
CardSettings content_rows_of(const Config& config);
CardSettings closing_rows_of(const Config& config);
CardSettings one_click_rows_of(const Config& config);
CardSettings file_manager_rows_of(const Config& config);
CardSettings tray_rows_of(const Config& config);
CardSettings header_footer_rows_of(const Config& config);

// The eight values of the header and footer shown beside their rows.
void write_header_footer_values(SettingsValues& values, const Config& config);

// --- the conversions, one by one ---

// A window number as a setting: rounded half away from zero; negative or not a number gives 0;
// above the range, the range's top.
std::uint64_t number_from_window(double value, std::uint64_t most);
// An index held to 0..last.
std::int32_t index_from_window(std::int32_t index, std::int32_t last);

// The language choices of the General page: the empty text ("like the system") first.
inline constexpr std::array<std::string_view, 29> settings_language_codes = {
    "",   "de", "en", "fr", "es", "it", "nl", "pt", "pl", "tr", "ru", "zh", "ja", "ko", "uk",
    "cs", "sv", "da", "nb", "fi", "ro", "hu", "el", "id", "vi", "th", "ar", "he", "fa"};
std::int32_t language_index_of(std::string_view language);

// The preload limit's steps.
inline constexpr std::array<std::uint64_t, 6> preload_limit_steps = {10'000, 25'000, 50'000, 100'000, 250'000, 500'000};
std::int32_t preload_limit_step_of(std::uint64_t entries);

// The mouse-button choice of a trigger text: 4 back, 5 forward, 3 middle (also for no button).
std::int32_t mouse_button_index(std::string_view mouse_hotkey);

// The accent choice: 0..7 by the accent's colour pair, -1 for a colour code of the user's own.
std::int32_t accent_index_of(std::string_view accent_color);
// The colour preset the colours equal, -1 for none (the menu style plays no part).
std::int32_t colour_preset_choice_of(const Config& config);

// The program name shown for `file_manager`; empty for a blank setting.
std::string file_manager_name_of(std::string_view file_manager);

// The one-click extensions from their row's text: split at blanks, tabs, ",", ";" and "|",
// leading "*" and "." removed, lower-cased, empty and repeated ones dropped.
TextList parse_one_click_extensions(std::string_view text);

// The title mode the header shows while `title_mode` is unset: custom with a name, else path.
TitleMode shown_title_mode(const Config& config);

}  // namespace kvn
