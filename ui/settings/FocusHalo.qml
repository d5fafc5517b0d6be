import QtQuick
import Korvelin.App

// The focus ring of a settings control: 3 px outside every edge of the control it is laid
// over, in the accent at half alpha, drawn only while `shown`.
Item {
    id: halo

    property real radius: 0
    property bool shown: false

    Rectangle {
        x: -3
        y: -3
        width: halo.width + 6
        height: halo.height + 6
        radius: halo.radius + 3
        color: "transparent"
        border.width: 3
        border.color: Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, 0.5)
        visible: halo.shown
    }
}
