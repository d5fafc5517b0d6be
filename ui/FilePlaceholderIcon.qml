import QtQuick
import Korvelin.App

// The page silhouette shown while any other entry has no picture of its own.
RowGlyphImage {
    property MenuItemRowBase row
    readonly property real icon_size: row ? row.icon_cell_width : 0
    x: (icon_size - icon_size * 12 / 16) / 2
    y: row ? (row.row_height - icon_size * 15 / 16) / 2 : 0
    width: icon_size * 12 / 16
    height: icon_size * 15 / 16
    scale_factor: row ? row.scale_factor : 1
    glyph: "page"
    colour: Theme.dark ? "#8e8e93" : "#e5e5ea"
    outline_colour: "#aeaeb2"
    outline: 0.8
}
