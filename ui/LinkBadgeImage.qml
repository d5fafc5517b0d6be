import QtQuick
import Korvelin.App

// The configured link picture, drawn over the whole icon.
Image {
    property Item row
    readonly property real icon_size: row ? row.icon_cell_width : 0
    x: 0
    y: row ? (row.row_height - icon_size) / 2 : 0
    width: icon_size
    height: icon_size
    fillMode: Image.PreserveAspectFit
    smooth: true
    source: RowPictures.icon_source(MenuGlobals.link_overlay_picture, "transparent")
    sourceSize: Qt.size(Math.max(1, Math.round(icon_size * (row ? row.scale_factor : 1))),
                        Math.max(1, Math.round(icon_size * (row ? row.scale_factor : 1))))
}
