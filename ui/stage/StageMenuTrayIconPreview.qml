import QtQuick
import Korvelin.App

// The tray icon that rises and fades in beside the program's own while the separate menus are
// pointed at and none of them has a tray icon: where the first one will appear.
Item {
    id: preview
    objectName: "stage_tray_icon_preview"

    property real reveal: 0
    property real icons_x: 0
    property real icons_width: 0
    property var tray_picture: undefined

    x: Look.right_to_left ? icons_x + icons_width + 5 : icons_x - 21
    y: 6 + (1 - reveal) * 8
    width: 16
    height: 16
    opacity: reveal

    Image {
        width: 16
        height: 16
        // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
        source: preview.tray_picture ? RowPictures.icon_source(preview.tray_picture, "transparent") : ""  // qmllint disable type
        sourceSize.width: 32
        sourceSize.height: 32
    }
}
