import QtQuick

// The search field's clear cross, 10 x 10, centred in the height of the clear cell.
RowGlyphImage {
    // The height of the cell the cross is centred in.
    property real cell_height: 10
    objectName: "clear_icon"
    x: 4
    y: (cell_height - 10) / 2
    width: 10
    height: 10
    glyph: "clear_cross"
    stroke: 1.5
}
