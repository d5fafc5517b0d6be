import QtQuick
import Korvelin
import Korvelin.App

// The pin the first sample level offers while the Opening and closing page is shown, on the
// leading side of the header buttons; drawn like the real pin command.
HeaderIconButton {
    property StageMenuLevelBase level: null
    objectName: "stage_pin_button"

    accessible_control: false
    x: level.slot_x((MenuGlobals.extra_row ? 1 : 0) + level.head_count)
    y: level.buttons_y
    button_width: level.k * 26
    button_height: level.k * 26
    icon_size: level.k * 14
    in_header: level.buttons_in_header
    icon_path: "M 4.5 1.5 L 9.5 1.5 M 5.5 1.5 L 5.5 5.5 L 3.5 8 L 10.5 8 L 8.5 5.5 L 8.5 1.5 Z M 7 8 L 7 12.5"
    label: Texts.pin_label
    checkable: true
    checked: level.pinned
}
