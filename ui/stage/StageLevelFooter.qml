import QtQuick
import Korvelin

// The first sample level's footer line: the menu's footer widget over a small level record of
// the sample's counts, or the opened folder's name with icons only, kept clear of the
// feedback key, the function keys and the search field at the bottom.
Item {
    id: footer

    property StageMenuLevelBase level: null
    objectName: "stage_level_footer"
    readonly property real leading_inset: level.show_feedback_button ? level.unit * 32 / 12 : 14
    readonly property real trailing_inset: level.bottom_buttons_width
        + (level.search_bar_shown && level.search_bar_at_bottom ? level.unit * 80 / 12
           : level.buttons_at_bottom ? 4 : leading_inset)

    width: level.level_width
    height: level.level_height

    LevelViewBase {
        id: record
        visible: false
        folder_count: footer.level.folder_count
        entry_count: Math.max(-2147483648, Math.min(2147483647, footer.level.folder_count + footer.level.file_count))
        filtered: false
        notice_text: footer.level.icon_only ? footer.level.footer_text : ""
    }

    MenuFooter {
        objectName: "stage_footer_text"
        level: record
        font.pixelSize: footer.level.unit * 11 / 12
        x: footer.level.rtl ? footer.trailing_inset : footer.leading_inset
        y: footer.level.level_height - footer.level.footer_height
        width: footer.level.level_width - footer.leading_inset - footer.trailing_inset
        height: footer.level.footer_height
        // 2 left, 4 right: the reading start, or towards the function keys when they stand at
        // the bottom.
        alignment: footer.level.buttons_at_bottom === footer.level.rtl ? 2 : 4
    }
}
