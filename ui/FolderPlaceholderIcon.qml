import QtQuick
import Korvelin.App

// The folder silhouette shown while a folder has no picture of its own.
RowGlyphImage {
    property MenuItemRowBase row
    readonly property real icon_size: row ? row.icon_cell_width : 0
    x: 0
    y: row ? (row.row_height - icon_size * 14 / 16) / 2 : 0
    width: icon_size
    height: icon_size * 14 / 16
    scale_factor: row ? row.scale_factor : 1
    glyph: "folder"
    colour: Theme.folder_icon
}
