/*
 * Looks up config keys by name and holds the written names of the named values. A key's index
 * found here is its place in config_keys, which other tables built from the same key list share.
 * For named values, the position of a string in its array is the numeric value of the enum, so
 * reading casts an index to the enum and writing casts back.
 */
#include "config/config_keys.h"

#include <algorithm>

namespace kvn {

// Linear search with an exact, case-sensitive match. The result also selects the entry of
// key_readers, so -1 has to be ruled out before it is used as an index.
int config_key_index(std::string_view name) {
    const auto found = std::find_if(config_keys.begin(), config_keys.end(),
                                    [&](const KeyInfo& key) { return key.name == name; });
    return found == config_keys.end() ? -1 : static_cast<int>(found - config_keys.begin());
}

namespace {
// Order matters: named_value_name indexes these arrays with the enum value. "show" at position 2
// is HiddenFiles value 2, so a swap here would change the meaning of existing files.
constexpr std::string_view hidden_files_names[] = {"system", "hide", "show"};
constexpr std::string_view open_direction_names[] = {"left", "right"};
constexpr std::string_view auto_copy_move_names[] = {"auto", "copy", "move"};
constexpr std::string_view appearance_names[] = {"auto", "light", "dark"};
constexpr std::string_view menu_style_names[] = {"cards", "glass", "classic", "retro"};
constexpr std::string_view glass_style_names[] = {"regular", "clear", "frosted", "off"};
constexpr std::string_view space_preview_names[] = {"auto", "builtin", "off"};
constexpr std::string_view app_icon_names[] = {"standard", "v1", "folder", "custom"};
constexpr std::string_view bar_position_names[] = {"top", "bottom", "auto"};
constexpr std::string_view title_mode_names[] = {"path", "folder", "custom"};
constexpr std::string_view menu_icon_names[] = {"app", "folder", "custom"};
constexpr std::string_view without_icon_names[] = {"show", "search", "hide"};
constexpr std::string_view sort_mode_names[] = {"type-and-name",  "type-and-date", "extension-and-name",
                                                "files-and-name", "files-and-date", "name",
                                                "date",           "usage"};
// Only for the text of errors. "manual" shifts the rest by one ("type-and-date" is 2 here, 1 in
// sort_mode_names), so an index into this list is not a SortMode.
constexpr std::string_view sort_mode_names_read[] = {"manual",         "type-and-name",  "type-and-date",
                                                     "extension-and-name", "files-and-name", "files-and-date",
                                                     "name",           "date",           "usage"};
}  // namespace

// The argument's type alone picks the overload; its value is ignored. The spans view static arrays
// and stay valid for the whole run.
std::span<const std::string_view> named_value_names(HiddenFiles) { return hidden_files_names; }
std::span<const std::string_view> named_value_names(OpenDirection) { return open_direction_names; }
std::span<const std::string_view> named_value_names(DropAction) { return auto_copy_move_names; }
std::span<const std::string_view> named_value_names(Appearance) { return appearance_names; }
std::span<const std::string_view> named_value_names(MenuStyle) { return menu_style_names; }
std::span<const std::string_view> named_value_names(GlassStyle) { return glass_style_names; }
std::span<const std::string_view> named_value_names(SpacePreview) { return space_preview_names; }
std::span<const std::string_view> named_value_names(AppIcon) { return app_icon_names; }
std::span<const std::string_view> named_value_names(BarPosition) { return bar_position_names; }
std::span<const std::string_view> named_value_names(TitleMode) { return title_mode_names; }
std::span<const std::string_view> named_value_names(MenuIcon) { return menu_icon_names; }
std::span<const std::string_view> named_value_names(WithoutIcon) { return without_icon_names; }
std::span<const std::string_view> named_value_names(SortMode) { return sort_mode_names; }
std::span<const std::string_view> sort_mode_read_names() { return sort_mode_names_read; }

}  // namespace kvn
