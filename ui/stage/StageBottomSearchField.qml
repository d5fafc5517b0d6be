import QtQuick
import Korvelin

// The search bar in a sample level's footer: compact before the function keys while empty,
// stretched between the leading key and the function keys while the stage types into it.
SearchField {
    property StageMenuLevelBase level: null
    objectName: "stage_bottom_search_field"
    readonly property real leading: level.show_feedback_button ? level.k * 32 : 8

    accessible_control: false
    static_clear_icon: true
    on_header: false
    search_text: level.search_text
    window_font_size: level.unit
    width: level.bottom_search_active ? level.level_width - level.bottom_buttons_width - 8 - leading : level.k * 64
    height: level.k * 18
    x: level.rtl ? level.bottom_buttons_width + 8
                 : level.bottom_search_active ? leading : level.level_width - level.bottom_buttons_width - width - 8
    y: (level.footer_height - level.k * 18) / 2 + level.level_height - level.footer_height
}
