import QtQuick
import Korvelin

// A sample level's folder title in its header: the menu's title line with the level's sizes,
// its buttons counted with the stage's pin.
Item {
    id: title
    property StageMenuLevelBase level: null
    objectName: "stage_header_title"

    width: level.level_width
    height: level.header_height

    // What the title needs in full with the header's paddings.
    readonly property real title_width: line.implicitWidth

    TitleLine {
        id: line
        objectName: "stage_title_line"
        line_width: title.level.level_width
        text_height: title.level.header_height
        bar_height: title.level.header_height
        first_level: title.level.first_level
        button_count: title.level.button_count
        buttons_shown: title.level.buttons_in_header
        button_slot: title.level.k * 32
        window_font_size: title.level.unit
        title: title.level.title
        title_variants: title.level.title_variants
    }
}
