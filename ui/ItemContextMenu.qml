import QtQuick
import QtQuick.Controls
import Korvelin.App

// The menu of one entry. Each entry only raises a callback of its row; the row's owner acts.
Menu {
    id: menu
    property MenuItemRowBase row
    readonly property bool separate_menu_shown: row !== null && row.entry.is_folder
        && !row.entry.target_unanswered && MenuInteraction.settings_changes_allowed
    readonly property bool reset_order_shown: row !== null && row.has_manual_order

    MenuItem {
        objectName: "open"
        text: Texts.context_menu_labels.open
        onTriggered: if (menu.row) menu.row.activated()
    }
    MenuItem {
        objectName: "show_in_file_manager"
        text: Texts.context_menu_labels.show_in_file_manager
        onTriggered: if (menu.row) menu.row.show_in_file_manager()
    }
    MenuItem {
        objectName: "separate_menu"
        visible: menu.separate_menu_shown
        height: visible ? implicitHeight : 0
        text: menu.row && menu.row.entry.other_root ? Texts.context_menu_labels.edit_own_menu
                                                     : Texts.context_menu_labels.as_own_menu
        onTriggered: if (menu.row) menu.row.separate_menu_requested()
    }
    MenuItem {
        objectName: "reset_order"
        visible: menu.reset_order_shown
        height: visible ? implicitHeight : 0
        text: Texts.context_menu_labels.reset_order
        onTriggered: if (menu.row) menu.row.order_reset_requested()
    }
    // A closing popup leaves the window's focus on no item, where no key reaches the menu.
    onClosed: {
        if (row && row.level) row.level.context_menu_closed()
        destroy()
    }
}
