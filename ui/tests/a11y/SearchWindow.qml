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

    QtObject {
        id: level
        property int level_index: 0
        property string search_text: "bild"
        property string composition_text: ""
        property bool search_selected: false
        property bool is_active: true
        property bool keys_focused: true
        property real window_font_size: 0
        property real scale_factor: 1
        property string notice_text: "Rückgängig"
        property bool notice_has_action: true
        property bool notice_is_error: false
        property int entry_count: 4
        property int folder_count: 1
        property bool filtered: false
        function search_cleared(index) { console.info("search_cleared " + index) }
        function level_activated(index) { console.info("level_activated " + index) }
        function app_menu_requested(index, x, y, kind) { console.info("app_menu_requested " + kind) }
        function touch_focus_search() { console.info("touch_focus_search") }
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
