import QtQuick
import Korvelin.App

// A level's search field: fed from the level's search state, its events raised as the
// window's callbacks for this level.
SearchField {
    id: box
    property LevelViewBase level: null

    search_text: level ? level.search_text : ""
    composition_text: level ? level.composition_text : ""
    text_selected: level ? level.search_selected : false
    // A hidden box, kept for the next search, blinks no caret.
    keyboard_active: visible && level !== null && level.is_active && level.keys_focused
    window_font_size: level ? level.window_font_size : 0
    scale_factor: level ? level.scale_factor : 1

    onClear_clicked: if (level) level.search_cleared(level.level_index)
    onPressed: if (level) level.level_activated(level.level_index)
    onMenu_requested: (position) => {
        if (!level || !MenuInteraction.header_footer_changes_allowed) return
        level.app_menu_requested(level.level_index, position.x, position.y, 1)
    }
    onTapped: if (level) level.touch_focus_requested()
}
