import QtQuick
import Korvelin.App

// One sample row of a preset tile: an icon and a line of text. Pure drawing.
Item {
    id: row

    property int row_number: 0
    property real tile_width: 0
    property color icon_colour: "transparent"
    property color text_colour: "transparent"
    readonly property bool rtl: Look.right_to_left
    readonly property real line_length: (tile_width - 37) * (row_number === 0 ? 0.8 : 0.55)

    x: rtl ? 22 : 6
    y: 12 + 8 * row_number
    width: Math.max(tile_width - 28, 0)
    height: 6

    Rectangle {
        x: row.rtl ? row.tile_width - 34 : 0
        width: 6
        height: 5
        radius: 1
        color: row.icon_colour
    }
    Rectangle {
        x: row.rtl ? (row.tile_width - 37) - row.line_length : 9
        y: 2
        width: Math.max(row.line_length, 0)
        height: 2
        radius: 1
        color: row.text_colour
    }
}
