import QtQuick
import Korvelin.App

// One of the three sample rows of a style preview: an icon and a name bar; the second row is
// drawn selected the way its style draws a selection. Pure drawing.
Rectangle {
    id: row

    property int row_number: 0
    // The preview's style and the size of its miniature menu.
    property int style: 0
    property real menu_width: 0
    property real menu_height: 0
    readonly property bool retro: style === 3
    readonly property real row_width: retro ? menu_width - 4 : 0.88 * menu_width
    readonly property real row_height: 0.86 * 0.19 * menu_height
    readonly property bool selected: row_number === 1
    readonly property color accent: Theme.accent

    x: retro ? 2 : 0.06 * menu_width
    y: 0.33 * menu_height + row_number * 0.19 * menu_height
    width: row_width
    height: row_height
    radius: retro ? 0 : 3
    color: !selected ? "transparent"
        : style === 0 ? Qt.rgba(accent.r, accent.g, accent.b, Theme.dark ? 0.32 : 0.18) : accent

    Rectangle {
        objectName: "icon"
        x: 0.08 * row.row_width
        y: (row.row_height - 0.42 * row.row_height) * 0.5
        width: 0.5 * row.row_height
        height: 0.42 * row.row_height
        radius: 1
        color: Theme.dark ? "#64d2ff" : "#4fb4f5"
    }
    Rectangle {
        objectName: "name_bar"
        x: 0.08 * row.row_width + 0.5 * row.row_height + 3
        y: (row.row_height - 2) * 0.5
        width: (row.row_number === 2 ? 0.4 : 0.55) * row.row_width
        height: 2
        radius: 1
        color: row.selected && row.style !== 0 ? Theme.accent_text : (Theme.dark ? "#a6ffffff" : "#73000000")
    }
}
