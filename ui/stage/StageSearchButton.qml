import QtQuick
import Korvelin
import Korvelin.App

// The magnifier at the leading edge of a sample level's header: the menu's header button,
// scaled to the sample, inert.
HeaderIconButton {
    property StageMenuLevelBase level: null
    objectName: "stage_search_button"

    accessible_control: false
    x: level.rtl ? level.level_width - level.k * 26 - 10 : 10
    y: (level.header_height - level.k * 26) / 2
    button_width: level.k * 26
    button_height: level.k * 26
    icon_size: level.k * 14
    in_header: true
    icon_path: "M 6 1.5 A 4.5 4.5 0 1 0 6 10.5 A 4.5 4.5 0 1 0 6 1.5 Z M 9.2 9.2 L 12.5 12.5"
    label: Texts.search_label
}
