import QtQuick
import Korvelin.App

// The context menu of a level's empty area. Each entry calls a handler of the level that
// opened it.
PopupMenuWindow {
    id: menu

    // The clipboard holds something to paste (asked just before the menu opens).
    property bool paste_enabled: false

    entries: {
        const all = [{ key: "new_folder", text: Texts.new_folder_label, enabled: true }]
        if (MenuGlobals.show_separators) all.push({ key: "new_divider", text: Texts.new_divider, enabled: true })
        all.push({ key: "paste", text: Texts.context_menu_labels.paste, enabled: paste_enabled })
        all.push({ key: "show_in_file_manager", text: Texts.show_level_in_file_manager, enabled: true })
        return all
    }

    onChosen: (key) => {
        if (!level) return
        const n = level.level_index
        if (key === "new_folder") level.new_folder_requested(n)
        else if (key === "new_divider") level.new_divider_requested(n)
        else if (key === "paste") level.paste_requested(n)
        else level.open_level_folder(n)
    }
    onMenu_closed: if (level && level.background_menu === menu) level.background_menu = null
}
