import QtQuick
import Korvelin

// A 16 px round marker of the colour picker: the colour under it, a white ring, a soft shadow.
Item {
    id: marker

    property color fill: "transparent"

    width: 16
    height: 16

    RowShadow {
        x: -reach
        y: -reach
        width: 16 + 2 * reach
        height: 16 + 2 * reach
        radius: 8
        blur: 1.5
        colour: "#80000000"
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: marker.fill
        border.width: 2.5
        border.color: "#ffffff"
    }
}
