import QtQuick
import Korvelin.App

// The menu of one entry. Each entry only raises a callback of its row; the row's owner acts.
PopupMenuWindow {
    id: menu

    property MenuItemRowBase row
    readonly property bool separate_menu_shown: row !== null && row.entry.is_folder
        && !row.entry.target_unanswered && MenuInteraction.settings_changes_allowed
    readonly property bool reset_order_shown: row !== null && row.has_manual_order

    // Rows are places in the level: a file that another program adds or removes above moves
    // other entries into this row. The menu belongs to the entry it was opened for and closes
    // once the row shows another, so that it never acts on an entry the user did not choose.
    property string opened_for: ""
    function shown_entry() { return row ? row.entry_name + "\n" + row.entry_location : "" }
    Component.onCompleted: opened_for = shown_entry()
    Connections {
        target: menu.row
        function onEntryChanged() { if (menu.shown_entry() !== menu.opened_for) menu.close_menu() }
    }

    menu_name: row ? row.entry_name : ""
    entries: {
        const all = [{ key: "open", text: Texts.context_menu_labels.open, enabled: true },
                     { key: "show_in_file_manager", text: Texts.context_menu_labels.show_in_file_manager, enabled: true }]
        if (separate_menu_shown) {
            all.push({ key: "separate_menu", enabled: true,
                       text: row.entry.other_root ? Texts.context_menu_labels.edit_own_menu
                                                  : Texts.context_menu_labels.as_own_menu })
        }
        if (reset_order_shown) all.push({ key: "reset_order", text: Texts.context_menu_labels.reset_order, enabled: true })
        return all
    }

    onChosen: (key) => {
        if (!row || shown_entry() !== opened_for) return
        // As a double click, its first click included: a folder shown as the next level opens
        // too, and the settings for one click and double click each open an entry once.
        if (key === "open") {
            row.activated()
            row.double_clicked()
        }
        else if (key === "show_in_file_manager") row.show_in_file_manager()
        else if (key === "separate_menu") row.separate_menu_requested()
        else row.order_reset_requested()
    }
    // The menu window's keys take the keyboard back, as after any popup of it.
    onMenu_closed: {
        if (!row) return
        if (row.context_menu_popup === menu) row.context_menu_popup = null
        if (row.level) row.level.context_menu_closed()
    }
}
