import QtQuick
import Korvelin
import Korvelin.App

// The deeper sample level's open-folder key in the outermost slot.
HeaderIconButton {
    property StageMenuLevelBase level: null
    objectName: "stage_open_folder_button"

    accessible_control: false
    x: level.slot_x(0)
    y: level.buttons_y
    button_width: level.k * 26
    button_height: level.k * 26
    icon_size: level.k * 14
    in_header: level.buttons_in_header
    icon_path: "M 1.5 3.5 Q 1.5 2.5 2.5 2.5 L 5.5 2.5 L 7 4 L 11.5 4 Q 12.5 4 12.5 5 L 12.5 11 Q 12.5 12 11.5 12 L 2.5 12 Q 1.5 12 1.5 11 Z M 1.5 6 L 12.5 6"
    label: Texts.open_folder_in_file_manager
}
