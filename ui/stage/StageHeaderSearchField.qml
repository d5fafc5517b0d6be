import QtQuick
import Korvelin

// The search field that takes a sample level's header while the stage types into it.
SearchField {
    property StageMenuLevelBase level: null
    objectName: "stage_header_search_field"

    accessible_control: false
    static_clear_icon: true
    on_header: true
    search_text: level.search_text
    window_font_size: level.unit
    x: 8
    y: 2
    width: level.level_width - 16
    height: level.header_height - 4
}
