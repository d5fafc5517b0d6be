import QtQuick
import Korvelin.App

// The way a demo's pointer would take, drawn as an accent arrow over the demo's area when
// motion is reduced (until the stage's own arrow drawing is there).
Item {
    id: arrow

    property real from_x: 0
    property real from_y: 0
    property real to_x: 0
    property real to_y: 0
    readonly property real pixel_ratio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    readonly property real angle: Math.atan2(to_y - from_y, to_x - from_x)
    readonly property string commands: {
        const head = 8
        const a1 = angle + Math.PI * 0.83, a2 = angle - Math.PI * 0.83
        const p = v => v.toFixed(2)
        return "M " + p(from_x) + " " + p(from_y) + " L " + p(to_x) + " " + p(to_y)
            + " M " + p(to_x + head * Math.cos(a1)) + " " + p(to_y + head * Math.sin(a1))
            + " L " + p(to_x) + " " + p(to_y)
            + " L " + p(to_x + head * Math.cos(a2)) + " " + p(to_y + head * Math.sin(a2))
    }

    Image {
        anchors.fill: parent
        source: arrow.width > 0 && arrow.height > 0
            ? RowPictures.path_box_source(arrow.commands, arrow.width, arrow.height, Look.accent,
                                          2.5 * arrow.pixel_ratio, "transparent") : ""
        sourceSize.width: Math.max(1, Math.round(arrow.width * arrow.pixel_ratio))
        sourceSize.height: Math.max(1, Math.round(arrow.height * arrow.pixel_ratio))
    }
}
