import QtQuick
import Korvelin.App

// The entry's own picture, fitted into the icon square; a standard folder picture takes the
// user's folder colour when one is set.
Image {
    property MenuItemRowBase row
    readonly property real icon_size: row ? row.icon_cell_width : 0
    x: 0
    y: row ? (row.row_height - icon_size) / 2 : 0
    width: icon_size
    height: icon_size
    fillMode: Image.PreserveAspectFit
    smooth: true
    source: row && row.icon_image ? RowPictures.icon_source(row.icon_image,
                                          row.entry.plain_folder ? Theme.folder_icon_custom : "transparent") : ""
    sourceSize.width: Math.max(1, Math.round(icon_size * (row ? row.scale_factor : 1)))
    sourceSize.height: Math.max(1, Math.round(icon_size * (row ? row.scale_factor : 1)))
}
