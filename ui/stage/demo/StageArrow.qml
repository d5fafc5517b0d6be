import QtQuick
import Korvelin
import Korvelin.App

// A straight arrow across the stage, shown in place of the pointer's movement when the desktop
// asks for reduced motion: a shaft from the start to the tip and an open head of two 9 px
// strokes at 30° on either side. The element's size is the drawing's view box.
Item {
    id: arrow
    objectName: "stage_arrow"

    property real from_x: 0
    property real from_y: 0
    property real to_x: 0
    property real to_y: 0

    readonly property real angle: Math.atan2(to_y - from_y, to_x - from_x)
    readonly property real head_ax: to_x - 9 * Math.cos(angle + Math.PI / 6)
    readonly property real head_ay: to_y - 9 * Math.sin(angle + Math.PI / 6)
    readonly property real head_bx: to_x - 9 * Math.cos(angle - Math.PI / 6)
    readonly property real head_by: to_y - 9 * Math.sin(angle - Math.PI / 6)
    readonly property string commands: "M " + from_x + " " + from_y + " L " + to_x + " " + to_y
        + " M " + head_ax + " " + head_ay + " L " + to_x + " " + to_y + " L " + head_bx + " " + head_by

    SettingsPathIcon {
        width: arrow.width
        height: arrow.height
        path: arrow.width > 0 && arrow.height > 0 ? arrow.commands : ""
        view_width: Math.max(arrow.width, 1)
        view_height: Math.max(arrow.height, 1)
        color: Look.accent
        stroke_width: 2.5
    }
}
