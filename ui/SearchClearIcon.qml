import QtQuick

// The search field's clear cross, 10 x 10, centred in the height of the clear cell.
RowGlyphImage {
    property Item field
    objectName: "clear_icon"
    x: 4
    y: field ? (field.height - 10) / 2 : 0
    width: 10
    height: 10
    scale_factor: field ? field.scale_factor : 1
    glyph: "clear_cross"
    stroke: 1.5
}
