import QtQuick
import Korvelin.App

// The entry's icon in the icon square: its own picture fitted in, a standard folder picture in
// the user's folder colour when one is set; without a picture of its own the folder silhouette,
// or for any other entry the page silhouette. One picture named for what it shows.
Image {
    id: icon
    property MenuItemRowBase row
    readonly property bool own: row !== null && row.has_own_icon
    readonly property bool folder: !own && row !== null && row.entry_is_folder
    readonly property bool page: !own && !folder
    visible: row === null || !row.icon_hidden
    objectName: own ? "ItemIcon" : folder ? "FolderPlaceholderIcon" : "FilePlaceholderIcon"
    readonly property real icon_size: row ? row.icon_cell_width : 0
    readonly property real scale_factor: row ? row.scale_factor : 1
    readonly property color colour: folder ? Theme.folder_icon : Theme.dark ? "#8e8e93" : "#e5e5ea"
    readonly property color outline_colour: page ? "#aeaeb2" : "transparent"

    x: page ? (icon_size - icon_size * 12 / 16) / 2 : 0
    y: row ? (row.row_height - height) / 2 : 0
    width: page ? icon_size * 12 / 16 : icon_size
    height: own ? icon_size : folder ? icon_size * 14 / 16 : icon_size * 15 / 16
    fillMode: own ? Image.PreserveAspectFit : Image.Stretch
    smooth: true
    sourceSize.width: Math.max(1, Math.round(width * scale_factor))
    sourceSize.height: Math.max(1, Math.round(height * scale_factor))
    // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is read.
    source: !visible ? "" : own ? (row.icon_image ? RowPictures.icon_source(row.icon_image,  // qmllint disable type
                                                            row.entry_plain_folder ? Theme.folder_icon_custom
                                                                                   : "transparent") : "")
        : width <= 0 || height <= 0 ? ""
        : folder ? RowPictures.glyph_source("folder", colour, 0)
        : RowPictures.outlined_glyph_source("page", colour, outline_colour, 0.8 * scale_factor)
}
