import QtQuick
import Korvelin.App

// The menu's background picture inside the level's border, veiled by the fill colour.
Item {
    id: backdrop

    property real level_width: 0
    property real level_height: 0
    readonly property real inner_width: level_width - 2 * Theme.border_width
    readonly property real inner_height: level_height - 2 * Theme.border_width

    x: Theme.border_width
    y: Theme.border_width
    width: inner_width
    height: inner_height
    clip: true

    Image {
        width: backdrop.inner_width
        height: backdrop.inner_height
        // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
        source: RowPictures.icon_source(Theme.background_image, "transparent")  // qmllint disable type
        fillMode: Image.PreserveAspectCrop
    }
    Rectangle {
        width: backdrop.inner_width
        height: backdrop.inner_height
        color: Qt.rgba(Theme.window_background.r, Theme.window_background.g, Theme.window_background.b, 0.7)
    }
}
