import QtQuick
import Korvelin

// The first sample level's settings-and-more key in the outermost slot.
HeaderIconButton {
    property StageMenuLevelBase level: null
    objectName: "stage_more_button"

    accessible_control: false
    x: level.slot_x(0)
    y: level.buttons_y
    button_width: level.k * 26
    button_height: level.k * 26
    icon_size: level.k * 14
    in_header: level.buttons_in_header
    filled: true
    icon_path: "M 1.65 7 A 0.85 0.85 0 1 0 3.35 7 A 0.85 0.85 0 1 0 1.65 7 Z M 6.15 7 A 0.85 0.85 0 1 0 7.85 7 A 0.85 0.85 0 1 0 6.15 7 Z M 10.65 7 A 0.85 0.85 0 1 0 12.35 7 A 0.85 0.85 0 1 0 10.65 7 Z"
}
