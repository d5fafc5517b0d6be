import QtQuick
import Korvelin.App

// An icon of SVG path commands in a 14 × 14 box, drawn as a picture at the device size.
Image {
    property string commands: ""
    property color stroke_colour: "black"
    property real stroke: 1.4
    property color fill: "transparent"
    property real scale_factor: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1

    source: commands === "" || width <= 0 || height <= 0 ? ""
        : RowPictures.path_source(commands, stroke_colour, stroke * width / 14 * scale_factor, fill)
    sourceSize.width: Math.max(1, Math.round(width * scale_factor))
    sourceSize.height: Math.max(1, Math.round(height * scale_factor))
    fillMode: Image.Stretch
    smooth: true
}
