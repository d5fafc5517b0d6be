#pragma once
// When the conditional parts of the shared widgets, the dialog bodies, the menu item list and
// the tray menus exist. Pure: the bindings pass every value they depend on.
#include <QString>

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace kvn {

// A text counts as given when it holds at least one character, a single space included.
inline bool text_given(const QString& text) { return !text.isEmpty(); }

// Which of SettingByKind's three children exists: 0 toggle, 1 choice, 2 text field; none for
// any other kind or while the setting is not present.
struct SettingKindParts {
    bool toggle = false;
    bool choice = false;
    bool text_field = false;
    bool operator==(const SettingKindParts&) const = default;
};
SettingKindParts setting_kind_parts(int kind, bool present);

// A text field's placeholder shows while the field is empty and the row's popup flag is off.
bool text_field_placeholder_shown(const QString& value, bool text_field_flag);

// SettingNote's per-menu marker.
bool setting_note_marker_shown(bool rules_shown, bool key_per_folder, bool hidden);

// The conflict kinds of the link dialog.
enum class LinkConflict { none = 0, same_link = 1, other_address = 2 };

struct LinkDialogParts {
    bool not_in_menu_note = false;
    bool duplicate_link_note = false;
    bool other_address_note = false;
    bool already_in_menu_note = false;
    bool message_note = false;
    bool save_button = false;
    bool replace_button = false;
    bool keep_both_button = false;
    bool operator==(const LinkDialogParts&) const = default;
};
LinkDialogParts link_dialog_parts(int conflict_kind, bool not_in_menu, const QString& already_in_menu,
                                  const QString& message);

struct CopyMoveParts {
    bool source_line = false;
    bool same_content_note = false;
    bool conflict_row = false;
    bool operator==(const CopyMoveParts&) const = default;
};
CopyMoveParts copy_move_parts(const QString& source, int same_content_count, int conflict_count);

// The parts of one row of the menu item list.
struct MenuItemRowFlags {
    QString name;
    bool separator = false;
    bool has_icon = false;
    bool plain_folder = false;
    bool opens_as_folder = false;  // a folder, or an archive shown as one
    bool link = false;             // a symbolic link
    bool starting = false;         // its program start is pending
};
struct MenuItemListFlags {
    bool names_shown = true;
    bool link_overlay = true;
    int overlay_width = 0;  // of the link-overlay picture; 0 while there is none
    bool classic_style = false;
};
struct MenuItemParts {
    bool unlabelled_separator = false;
    bool labelled_separator = false;
    bool icon = false;
    bool folder_placeholder = false;
    bool file_placeholder = false;
    bool link_overlay_image = false;
    bool fallback_link_overlay = false;
    bool starting = false;
    bool starting_with_names = false;
    bool starting_without_names = false;
    bool icon_only = false;
    bool submenu_with_names = false;
    bool submenu_without_names = false;
    bool operator==(const MenuItemParts&) const = default;
};
MenuItemParts menu_item_parts(const MenuItemRowFlags& row, const MenuItemListFlags& list);

// The entries of the tray menus, in this order.
inline constexpr std::array<std::string_view, 7> tray_entry_ids = {
    "open_menu", "open_folder", "settings", "reset_position", "feedback", "restart", "quit"};
// Which entries a tray menu shows: every one not listed in `tray_menu_hidden`, the settings
// entry only while settings are not locked. A separate tray menu of an additional menu has
// only the first three and "quit".
std::array<bool, tray_entry_ids.size()> tray_menu_entries(const std::vector<std::string>& hidden,
                                                          bool settings_locked, bool separate_menu);

}  // namespace kvn
