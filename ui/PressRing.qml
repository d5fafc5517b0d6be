import QtQuick
import Korvelin.App

// The outline of a pressed row, or of the folder a click holds open.
Rectangle {
    property MenuItemRowBase row
    readonly property bool pressed_look: row ? row.pressed_look : false
    x: row ? row.inset : 0
    width: row ? row.row_width - 2 * row.inset : 0
    height: row ? row.row_height : 0
    color: "transparent"
    border.width: 1
    border.color: pressed_look ? (row.highlighted ? Theme.click_border : Theme.click_border_accent) : Theme.held_folder
    radius: Theme.retro_style ? 0 : 8
}
