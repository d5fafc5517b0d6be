import QtQuick
import Korvelin.App

// The soft shadow of a rounded shape as a nine-patch picture, reaching 2 × blur beyond the
// rectangle it is laid under.
BorderImage {
    property real radius: 0
    property real blur: 1
    property color colour: "#40000000"
    readonly property real reach: 2 * blur
    readonly property int corner: Math.ceil(radius + 2 * blur)
    source: RowPictures.shadow_source(radius, blur, colour)
    border.left: corner
    border.right: corner
    border.top: corner
    border.bottom: corner
    smooth: true
}
