import QtQuick
import Korvelin.App

// One of three squares at the trailing end of the sample panel that stand for other programs'
// status icons.
Rectangle {
    required property int index
    property real panel_width: 0
    property color foreground: "white"

    x: Look.right_to_left ? panel_width - (panel_width - 56 + 16 * index) - 12 : panel_width - 56 + 16 * index
    y: 8
    width: 12
    height: 12
    radius: 3
    color: Qt.rgba(foreground.r, foreground.g, foreground.b, 0.3)
}
