/*
 * Turns the state of a setting, dialog, menu row or tray menu into flags that say which of its
 * parts exist. The functions keep nothing between calls, so equal arguments give equal flags.
 * Several flags of one result may be true together; which ones exclude each other follows from the
 * conditions here alone.
 */
#include "globals/part_conditions.h"

#include <algorithm>
#include <string>

namespace kvn {

SettingKindParts setting_kind_parts(int kind, bool present) {
    if (!present) return {};
    return {kind == 0, kind == 1, kind == 2};
}

bool text_field_placeholder_shown(const QString& value, bool text_field_flag) {
    return !text_given(value) && !text_field_flag;
}

bool setting_note_marker_shown(bool rules_shown, bool key_per_folder, bool hidden) {
    return rules_shown && key_per_folder && !hidden;
}

LinkDialogParts link_dialog_parts(int conflict_kind, bool not_in_menu, const QString& already_in_menu,
                                  const QString& message) {
    const bool already = text_given(already_in_menu);
    LinkDialogParts parts;
    parts.not_in_menu_note = not_in_menu;
    parts.duplicate_link_note = conflict_kind == 1;
    parts.other_address_note = conflict_kind == 2;
    parts.already_in_menu_note = conflict_kind != 1 && already;
    parts.message_note = text_given(message);
    // Save and keep-both are exact opposites, so one of them is shown for any input. Kind 0 with
    // `already_in_menu` "Tools" gives its note and keep-both, with neither save nor replace.
    parts.save_button = conflict_kind == 0 && !already;
    parts.replace_button = conflict_kind != 0;
    parts.keep_both_button = conflict_kind != 0 || already;
    return parts;
}

CopyMoveParts copy_move_parts(const QString& source, int same_content_count, int conflict_count) {
    return {text_given(source), same_content_count > 0, conflict_count > 0};
}

MenuItemParts menu_item_parts(const MenuItemRowFlags& row, const MenuItemListFlags& list) {
    MenuItemParts parts;
    parts.unlabelled_separator = row.separator && !text_given(row.name);
    parts.labelled_separator = row.separator && text_given(row.name);
    parts.icon = row.has_icon;
    parts.folder_placeholder = !row.has_icon && row.plain_folder;
    // Exactly one of icon, folder placeholder and file placeholder is true, on separator rows as
    // well.
    parts.file_placeholder = !row.has_icon && !row.plain_folder;
    parts.link_overlay_image = row.link && list.link_overlay && list.overlay_width > 0;
    parts.fallback_link_overlay = row.link && list.link_overlay && list.overlay_width <= 0;
    parts.starting = row.starting;
    parts.starting_with_names = list.names_shown && row.starting;
    parts.starting_without_names = !list.names_shown && row.starting;
    parts.icon_only = !list.names_shown;
    parts.submenu_with_names = list.names_shown && row.opens_as_folder && !row.starting && !list.classic_style;
    // Unlike the line above, a pending start does not remove this part: without names, a starting
    // folder row has both `starting_without_names` and `submenu_without_names`.
    parts.submenu_without_names = !list.names_shown && row.opens_as_folder && !list.classic_style;
    return parts;
}

std::array<bool, tray_entry_ids.size()> tray_menu_entries(const std::vector<std::string>& hidden,
                                                          bool settings_locked, bool separate_menu) {
    std::array<bool, tray_entry_ids.size()> shown{};
    for (std::size_t i = 0; i < tray_entry_ids.size(); ++i) {
        const std::string_view id = tray_entry_ids[i];
        // The index test relies on the order of `tray_entry_ids`; an id inserted among the first
        // three changes what a separate menu offers. With "settings" hidden, a separate menu shows
        // entries 0, 1 and 6.
        const bool offered = !separate_menu || i < 3 || id == "quit";
        shown[i] = offered && std::find(hidden.begin(), hidden.end(), id) == hidden.end() &&
                   !(id == "settings" && settings_locked);
    }
    return shown;
}

}  // namespace kvn
