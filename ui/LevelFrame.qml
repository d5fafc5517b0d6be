import QtQuick
import Korvelin.App

// A panel drawn above the levels for one row of the window's frame model, in window
// coordinates; counted from the bottom edge while the window grows upwards.
Rectangle {
    id: frame

    // A LevelFrameRow: x, y, width, height and opaque.
    property var row: null
    property int frame_index: 0
    property bool from_bottom: false
    property real window_height: 0
    readonly property real row_x: row ? row.x : 0
    readonly property real row_y: row ? row.y : 0
    readonly property real row_width: row ? row.width : 0
    readonly property real row_height: row ? row.height : 0
    readonly property bool row_opaque: row ? row.opaque === true : false

    z: frame_index + 1
    x: row_x
    y: from_bottom ? window_height - row_y - row_height : row_y
    width: row_width
    height: row_height
    color: row_opaque ? Qt.rgba(Theme.window_background.r, Theme.window_background.g, Theme.window_background.b, 1)
                      : Theme.window_background
    border.width: Theme.border_width
    border.color: Theme.border
    radius: Theme.window_corner_radius
}
