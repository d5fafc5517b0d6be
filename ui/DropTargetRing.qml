import QtQuick
import Korvelin.App

// The folder a dragged entry would be dropped into.
Rectangle {
    property MenuItemRowBase row
    x: row ? row.inset : 0
    width: row ? row.row_width - 2 * row.inset : 0
    height: row ? row.row_height : 0
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    radius: Theme.retro_style ? 0 : 8
}
