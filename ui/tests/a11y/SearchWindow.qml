import QtQuick
import Korvelin
import Korvelin.App

// A level's search field, its footer with a note link and the match announcement, for the
// screen-reader check. The actions they raise are logged.
ProgramWindow {
    id: window
    visible: true
    width: 320
    height: 200
    title: "Suche"

    LevelViewBase {
        id: level
        level_index: 0
        search_text: "bild"
        composition_text: ""
        search_selected: false
        is_active: true
        keys_focused: true
        window_font_size: 0
        scale_factor: 1
        notice_text: "Rückgängig"
        notice_has_action: true
        notice_is_error: false
        entry_count: 4
        folder_count: 1
        filtered: false
        onSearch_cleared: (index) => console.info("search_cleared " + index)
        onLevel_activated: (index) => console.info("level_activated " + index)
        onApp_menu_requested: (index, x, y, kind) => console.info("app_menu_requested " + kind)
        onTouch_focus_requested: console.info("touch_focus_search")
    }

    Column {
        x: 10
        y: 10
        spacing: 10
        LevelSearchBox { width: 280; height: 24; on_header: false; level: level }
        MenuFooter {
            width: 280
            height: 20
            level: level
            onActivated: console.info("notice_action 0")
        }
    }
    LiveAnnouncement { text: Texts.text_match_announcement(3) }
}
