import QtQuick
import Korvelin.App

// A stroked vector icon of the settings window's widgets: SVG path commands in a view box of
// its own, scaled to the item's size, stroked `stroke_width` logical pixels wide.
Image {
    property string path: ""
    property real view_width: 20
    property real view_height: 20
    property color color: "#ffffffff"
    property real stroke_width: 1.6
    // A filled glyph (the folder symbol) sets a fill and no stroke.
    property color fill: "transparent"
    readonly property real scale_factor: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1

    source: path === "" || width <= 0 || height <= 0 ? ""
        : RowPictures.path_box_source(path, view_width, view_height, color, stroke_width * scale_factor, fill)
    sourceSize.width: Math.max(1, Math.round(width * scale_factor))
    sourceSize.height: Math.max(1, Math.round(height * scale_factor))
    fillMode: Image.Stretch
    smooth: true
}
