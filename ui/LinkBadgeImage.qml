import QtQuick
import Korvelin.App

// The configured link picture, drawn over the whole icon.
Image {
    property MenuItemRowBase row
    readonly property real icon_size: row ? row.icon_cell_width : 0
    x: 0
    y: row ? (row.row_height - icon_size) / 2 : 0
    width: icon_size
    height: icon_size
    fillMode: Image.PreserveAspectFit
    smooth: true
    // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
    source: RowPictures.icon_source(MenuGlobals.link_overlay_picture, "transparent")  // qmllint disable type
    sourceSize.width: Math.max(1, Math.round(icon_size * (row ? row.scale_factor : 1)))
    sourceSize.height: Math.max(1, Math.round(icon_size * (row ? row.scale_factor : 1)))
}
