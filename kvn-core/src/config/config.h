#pragma once

// The configuration record: every setting of config.toml, with its default.
//
// One key table (KVN_CONFIG_KEYS below) declares the fields and drives the reader, the
// writer and the table form, so the keys can never disagree between them. Its order is the
// order of the file.

#include "config/sort_mode.h"
#include "lib/path_key.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toml {
inline namespace v3 {
class table;
}
}  // namespace toml

namespace kvn {

struct MenuEntry;

// --- named values; each is stored as the index of its name in the file ---

enum class HiddenFiles : std::uint8_t { system, hide, show };
// false, true, 5, 10 in the file: no separators, or separators made of 3, 5 or 10 dashes.
enum class Separators : std::uint8_t { off, dashes_3, dashes_5, dashes_10 };
enum class OpenDirection : std::uint8_t { left, right };
enum class DropAction : std::uint8_t { automatic, copy, move };
enum class Appearance : std::uint8_t { automatic, light, dark };
enum class MenuStyle : std::uint8_t { cards, glass, classic, retro };
enum class GlassStyle : std::uint8_t { regular, clear, frosted, off };
enum class SpacePreview : std::uint8_t { automatic, builtin, off };
enum class AppIcon : std::uint8_t { standard, v1, folder, custom };
// `search_bar_position` and `function_keys_position`.
enum class BarPosition : std::uint8_t { top, bottom, automatic };
enum class TitleMode : std::uint8_t { path, folder, custom };
// true, "notify", false in the file.
enum class AutoUpdate : std::uint8_t { on, notify, off };
// The picture of an additional menu's tray icon.
enum class MenuIcon : std::uint8_t { app, folder, custom };
// What a folder rule does with entries that have only a generic icon.
enum class WithoutIcon : std::uint8_t { show, search, hide };

// The last size of the preview window, two numbers in their order.
using PreviewSize = std::array<std::uint32_t, 2>;
using TextList = std::vector<std::string>;

// The own settings table of an additional menu: configuration keys with values in their
// table form. A plain value: copies are deep, equality is key by key and value by value.
// The table itself is reached through config_table.h.
class MenuSettings {
public:
    MenuSettings();
    ~MenuSettings();
    MenuSettings(const MenuSettings& other);
    MenuSettings(MenuSettings&& other) noexcept;
    MenuSettings& operator=(const MenuSettings& other);
    MenuSettings& operator=(MenuSettings&& other) noexcept;
    explicit MenuSettings(toml::table table);

    bool empty() const;
    std::size_t size() const;
    bool contains(std::string_view key) const;

    // The table itself; the non-const form creates it empty on first use.
    toml::table& table();
    const toml::table& table() const;

    friend bool operator==(const MenuSettings& a, const MenuSettings& b);

private:
    std::unique_ptr<toml::table> table_;  // absent while empty, so default records stay cheap
};

// --- the nested records ---

// An additional folder whose entries join the main menu.
struct ExtraPath {
    std::filesystem::path path;
    bool recursive = false;    // its subfolders as well
    bool only_files = false;   // only the folder's files
    bool search_only = false;  // its entries appear only when searching
};

// An additional menu.
struct OtherRoot {
    std::filesystem::path path;
    std::string name;    // empty: the folder's own name is shown
    std::string hotkey;  // empty: none
    bool tray_icon = false;
    MenuIcon icon = MenuIcon::app;
    std::optional<std::filesystem::path> icon_file;
    bool taskbar_button = false;
    bool apps = false;  // the programs menu the settings window created
    MenuSettings settings;
};

// A folder rule for one folder and its subfolders. The field order is the positional and
// written order.
struct FolderFilter {
    std::filesystem::path path;
    std::string show;
    TextList hide;
    std::optional<SortMode> sort;
    std::optional<bool> hide_extensions;
    std::optional<WithoutIcon> without_icon;
    std::optional<bool> search_fuzzy;
    std::optional<bool> search_subfolders;
};

// A display name or an icon for one entry.
struct EntryOverride {
    std::filesystem::path path;
    std::string name;  // empty: no name override
    std::optional<std::filesystem::path> icon;
};

// --- the key table ---
//
// X(name, type, default, kind, group), in file order.
//   kind:  how the value looks in TOML (see config_keys.h);
//   group: ui for the presentation fields that copy_ui_fields takes over, core otherwise;
//          with "_menu" (ui_menu, core_menu) when an additional menu may set the key in its
//          own settings table.
// The default of `root` is filled in by default_config; in the record it starts empty.
#define KVN_CONFIG_KEYS(X)                                                                      \
    X(root, std::filesystem::path, {}, path, core)                                              \
    X(extra_paths, std::vector<ExtraPath>, {}, extra_paths, core)                               \
    X(other_roots, std::vector<OtherRoot>, {}, other_roots, core)                               \
    X(hotkey, std::string, "control+super+KeyM", text, core)                                    \
    X(mouse_hotkey, std::string, {}, text, core)                                                \
    X(sort, SortMode, SortMode::type_and_name, sort, core_menu)                                 \
    X(manual_order, bool, true, flag, core_menu)                                                \
    X(order_in_menu_folder, bool, false, flag, core_menu)                                       \
    X(link_icons_in_menu_folder, bool, true, flag, core_menu)                                   \
    X(hidden_files, HiddenFiles, HiddenFiles::system, named, core_menu)                         \
    X(hide_file_extensions, std::optional<bool>, std::nullopt, opt_flag, core_menu)             \
    X(separators, Separators, Separators::dashes_3, separators, core_menu)                      \
    X(show_link_overlay, bool, true, flag, ui_menu)                                             \
    X(show_item_tooltips, bool, true, flag, ui_menu)                                            \
    X(show_thumbnails, bool, false, flag, core_menu)                                            \
    X(search_pattern, std::string, {}, text, core_menu)                                         \
    X(only_folders, bool, false, flag, core_menu)                                               \
    X(exclude, TextList, {}, text_list, core_menu)                                              \
    X(hide_gitignored, bool, false, flag, core_menu)                                            \
    X(folder_filter, std::vector<FolderFilter>, {}, folder_filter, core)                        \
    X(entry_override, std::vector<EntryOverride>, {}, entry_override, core)                     \
    X(resolve_links, bool, true, flag, core_menu)                                               \
    X(generate_shortcuts_to_drives, bool, false, flag, core)                                    \
    X(open_direction, OpenDirection, OpenDirection::right, named, core_menu)                    \
    X(open_direction_when_moved, bool, false, flag, core_menu)                                  \
    X(appear_at_mouse_location, bool, false, flag, core_menu)                                   \
    X(use_fading, bool, false, flag, ui_menu)                                                   \
    X(appear_next_to_previous_menu, bool, true, flag, core_menu)                                \
    X(overlapping_offset_pixels, std::uint32_t, 150, u32, core_menu)                            \
    X(submenu_gap_pixels, std::uint32_t, 0, u32, core_menu)                                     \
    X(open_delay_ms, std::uint64_t, 120, u64, core_menu)                                        \
    X(close_delay_ms, std::uint64_t, 400, u64, core_menu)                                       \
    X(close_on_focus_lost, bool, true, flag, core_menu)                                         \
    X(close_after_open, bool, false, flag, core_menu)                                           \
    X(pin_on_open, bool, false, flag, core_menu)                                                \
    X(reopen_after_close, bool, false, flag, core_menu)                                         \
    X(ask_on_link_drop, bool, true, flag, ui)                                                   \
    X(link_hotkey, std::string, {}, text, core)                                                 \
    X(ask_on_file_drop, bool, true, flag, ui)                                                   \
    X(drag_drop_items, bool, true, flag, core)                                                  \
    X(drop_action, DropAction, DropAction::automatic, named, ui)                                \
    X(size_percent, std::uint32_t, 100, u32, ui_menu)                                           \
    X(icon_size_percent, std::uint32_t, 100, u32, ui_menu)                                      \
    X(row_height_percent, std::uint32_t, 100, u32, ui_menu)                                     \
    X(row_height_percent_touch, std::uint32_t, 150, u32, ui_menu)                               \
    X(scroll_bar_width_pixels, std::uint32_t, 15, u32, ui_menu)                                 \
    X(scroll_bar_width_percent_touch, std::uint32_t, 200, u32, ui_menu)                         \
    X(scroll_bar_arrows, bool, true, flag, ui_menu)                                             \
    X(height_max_percent, std::uint32_t, 60, u32, ui_menu)                                      \
    X(height_min_percent, std::uint32_t, 0, u32, ui_menu)                                       \
    X(columns_max, std::uint32_t, 1, u32, ui_menu)                                              \
    X(width_max_percent, std::uint32_t, 100, u32, ui_menu)                                      \
    X(width_fit_names, bool, true, flag, ui_menu)                                               \
    X(width_min_percent, std::uint32_t, 50, u32, ui_menu)                                       \
    X(language, std::string, {}, text, core)                                                    \
    X(appearance, Appearance, Appearance::automatic, named, ui_menu)                            \
    X(accent_color, std::string, "blue", text, ui_menu)                                         \
    X(color_background, std::string, {}, text, ui_menu)                                         \
    X(color_dark_mode_background, std::string, {}, text, ui_menu)                               \
    X(color_text, std::string, {}, text, ui_menu)                                               \
    X(color_dark_mode_text, std::string, {}, text, ui_menu)                                     \
    X(color_header, std::string, {}, text, ui_menu)                                             \
    X(color_dark_mode_header, std::string, {}, text, ui_menu)                                   \
    X(color_header_text, std::string, {}, text, ui_menu)                                        \
    X(color_dark_mode_header_text, std::string, {}, text, ui_menu)                              \
    X(color_background_border, std::string, {}, text, ui_menu)                                  \
    X(color_dark_mode_background_border, std::string, {}, text, ui_menu)                        \
    X(color_separator, std::string, {}, text, ui_menu)                                          \
    X(color_dark_mode_separator, std::string, {}, text, ui_menu)                                \
    X(color_open_folder, std::string, {}, text, ui_menu)                                        \
    X(color_dark_mode_open_folder, std::string, {}, text, ui_menu)                              \
    X(color_folder_icons, std::string, {}, text, ui_menu)                                       \
    X(color_dark_mode_folder_icons, std::string, {}, text, ui_menu)                             \
    X(color_warning, std::string, {}, text, ui_menu)                                            \
    X(color_dark_mode_warning, std::string, {}, text, ui_menu)                                  \
    X(color_selected_item_border, std::string, {}, text, ui_menu)                               \
    X(color_dark_mode_selected_item_border, std::string, {}, text, ui_menu)                     \
    X(color_open_folder_border, std::string, {}, text, ui_menu)                                 \
    X(color_dark_mode_open_folder_border, std::string, {}, text, ui_menu)                       \
    X(color_arrow, std::string, {}, text, ui_menu)                                              \
    X(color_arrow_dark_mode, std::string, {}, text, ui_menu)                                    \
    X(color_arrow_click, std::string, {}, text, ui_menu)                                        \
    X(color_arrow_click_dark_mode, std::string, {}, text, ui_menu)                              \
    X(color_arrow_click_background, std::string, {}, text, ui_menu)                             \
    X(color_arrow_click_background_dark_mode, std::string, {}, text, ui_menu)                   \
    X(color_scrollbar_background, std::string, {}, text, ui_menu)                               \
    X(color_scrollbar_background_dark_mode, std::string, {}, text, ui_menu)                     \
    X(color_slider, std::string, {}, text, ui_menu)                                             \
    X(color_slider_dark_mode, std::string, {}, text, ui_menu)                                   \
    X(color_slider_dragging, std::string, {}, text, ui_menu)                                    \
    X(color_slider_dragging_dark_mode, std::string, {}, text, ui_menu)                          \
    X(transparency_percent, std::uint32_t, 70, u32, ui_menu)                                    \
    X(menu_style, MenuStyle, MenuStyle::cards, named, ui_menu)                                  \
    X(glass_style, GlassStyle, GlassStyle::regular, named, ui_menu)                             \
    X(rounded_corners, bool, true, flag, ui_menu)                                               \
    X(corner_radius_percent, std::uint32_t, 100, u32, ui_menu)                                  \
    X(border_width_pixels, std::uint32_t, 1, u32, ui_menu)                                      \
    X(background_image, std::optional<std::filesystem::path>, std::nullopt, opt_path, ui_menu)  \
    X(search_subfolders, bool, false, flag, core)                                               \
    X(search_fuzzy, bool, false, flag, core)                                                    \
    X(preload_depth, std::uint64_t, 3, usize, core)                                             \
    X(preload_max_entries, std::uint64_t, 50000, usize, core)                                   \
    X(show_settings_stage, bool, true, flag, core)                                              \
    X(log_timing, bool, true, flag, core)                                                       \
    X(debug_hotkey, bool, false, flag, core)                                                    \
    X(send_error_reports, bool, false, flag, core)                                              \
    X(auto_update, AutoUpdate, AutoUpdate::on, auto_update, core)                               \
    X(beta_updates, bool, false, flag, core)                                                    \
    X(classic_context_menu, bool, false, flag, core)                                            \
    X(file_manager_entry, bool, true, flag, ui)                                                 \
    X(space_preview, SpacePreview, SpacePreview::automatic, named, ui)                          \
    X(preview_size, std::optional<PreviewSize>, std::nullopt, preview_size, core)               \
    X(show_tray_icon, bool, true, flag, core)                                                   \
    X(app_icon, AppIcon, AppIcon::standard, named, core)                                        \
    X(app_icon_monochrome, bool, false, flag, core)                                             \
    X(show_in_taskbar, bool, true, flag, core)                                                  \
    X(show_taskbar_label, bool, true, flag, core)                                               \
    X(open_item_with_one_click, bool, true, flag, core)                                         \
    X(open_item_with_one_click_extensions, TextList, {}, text_list, core)                       \
    X(open_dir_with_one_click, bool, false, flag, core)                                         \
    X(open_dir_with_double_click, bool, true, flag, core)                                       \
    X(file_manager, std::string, {}, text, core)                                                \
    X(file_manager_args, std::string, {}, text, core)                                           \
    X(file_manager_reveal, bool, false, flag, core)                                             \
    X(show_directory_title, bool, true, flag, ui_menu)                                          \
    X(open_dir_with_title_double_click, bool, true, flag, ui_menu)                              \
    X(show_search_bar, bool, true, flag, ui_menu)                                               \
    X(search_bar_position, BarPosition, BarPosition::top, named, ui_menu)                       \
    X(show_count_of_elements_below, bool, false, flag, ui_menu)                                 \
    X(icon_only, bool, false, flag, ui_menu)                                                    \
    X(show_function_key_feedback, bool, true, flag, ui_menu)                                    \
    X(show_function_key_more, bool, true, flag, ui_menu)                                        \
    X(show_function_key_open_folder, bool, true, flag, ui_menu)                                 \
    X(function_keys_position, BarPosition, BarPosition::top, named, ui_menu)                    \
    X(root_name, std::string, {}, text, ui)                                                     \
    X(title_mode, std::optional<TitleMode>, std::nullopt, opt_named, ui_menu)                   \
    X(settings_locked, bool, false, flag, core)                                                 \
    X(tray_menu_hidden, TextList, {}, text_list, core)                                          \
    X(header_buttons, TextList, {}, text_list, ui_menu)

inline constexpr std::size_t config_key_count = 139;

// Every setting of the program. A plain value: copying copies everything.
struct Config {
#define KVN_CONFIG_FIELD(name, type, default_value, kind, group) type name = default_value;
    KVN_CONFIG_KEYS(KVN_CONFIG_FIELD)
#undef KVN_CONFIG_FIELD

    // Not a key: never read from or written to the file. The menus multiply it with
    // `size_percent`.
    float scale_factor = 1.0f;
};

// --- defaults ---

// Every key at its default, `root` from default_menu_root.
Config default_config();
// The same with an empty `root`: where the reader starts.
Config config_default_values();
// The user's desktop folder, else the home folder, else "."; nothing is created or checked.
std::filesystem::path default_menu_root();
// Defaults, keeping the folder settings of `current` (root, extra_paths, other_roots,
// search_pattern, only_folders, exclude, hide_gitignored, folder_filter, entry_override) and
// the menu's own name (root_name).
Config defaults_keeping_folders(const Config& current);

// --- copies and comparison ---

Config clone_config(const Config& config);
// The same deep copy, under the name the folder-listing code uses.
Config clone_config_core(const Config& config);
// Field by field; paths by their components.
bool config_eq(const Config& a, const Config& b);
// Copies the presentation fields of `source` into `target`.
void copy_ui_fields(Config& target, const Config& source);
// True when a and b differ outside the presentation fields.
bool config_differs(const Config& a, const Config& b);
// The keys whose values differ between a and b, in file order.
std::vector<std::string_view> changed_config_keys(const Config& a, const Config& b);

// Brings every limited key into its limits.
void clamp_config(Config& config);

// --- small operations on the record ---

// The name under which an additional menu is shown.
std::string other_root_display_name(const OtherRoot& root);
// The one-click extension test: true when the list names no extension or names the entry's
// own extension or, for a link entry, its target's.
bool extension_in_list(const TextList& items, const MenuEntry& entry);
// The same from the entry's extension (without the dot) and its known link target.
bool extension_in_list(const TextList& items, std::string_view extension,
                       const std::optional<std::filesystem::path>& link_target);
// The smallest width of a menu level, in pixels.
float menu_min_width(const Config& config);

// --- comparison of the nested records ---

bool other_root_eq(const OtherRoot& a, const OtherRoot& b);
OtherRoot clone_other_root(const OtherRoot& root);
FolderFilter clone_folder_filter(const FolderFilter& rule);
bool folder_filters_eq(const std::vector<FolderFilter>& a, const std::vector<FolderFilter>& b);
bool entry_overrides_eq(const std::vector<EntryOverride>& a, const std::vector<EntryOverride>& b);

}  // namespace kvn
