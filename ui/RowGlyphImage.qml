import QtQuick
import Korvelin.App

// A vector glyph of the row, rasterised at the device size by the row picture provider, so
// the software renderer draws it as a plain picture.
Image {
    property string glyph: ""
    property color colour: "black"
    // Logical pixels; 0 fills the glyph.
    property real stroke: 0
    property color outline_colour: "transparent"
    property real outline: 0
    property real scale_factor: 1

    readonly property int pixel_width: Math.max(1, Math.round(width * scale_factor))
    readonly property int pixel_height: Math.max(1, Math.round(height * scale_factor))

    source: glyph === "" || width <= 0 || height <= 0 ? ""
        : outline > 0 ? RowPictures.outlined_glyph_source(glyph, colour, outline_colour, outline * scale_factor)
        : RowPictures.glyph_source(glyph, colour, stroke * scale_factor)
    sourceSize.width: pixel_width
    sourceSize.height: pixel_height
    fillMode: Image.Stretch
    smooth: true
}
