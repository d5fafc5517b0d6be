import QtQuick
import Korvelin.App

// The menu's background picture inside the level's border, covering it and cut round at the
// inner corners, veiled by the fill colour so that it shows through at 30 %.
Item {
    id: backdrop

    property real level_width: 0
    property real level_height: 0
    readonly property real inner_width: Math.max(0, level_width - 2 * Theme.border_width)
    readonly property real inner_height: Math.max(0, level_height - 2 * Theme.border_width)
    readonly property real radius: Math.max(Theme.window_corner_radius - Theme.border_width, 0)
    readonly property real scale_factor: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1

    x: Theme.border_width
    y: Theme.border_width
    width: inner_width
    height: inner_height

    Image {
        width: backdrop.inner_width
        height: backdrop.inner_height
        // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
        source: RowPictures.cover_source(Theme.background_image, backdrop.inner_width * backdrop.scale_factor,  // qmllint disable type
                                         backdrop.inner_height * backdrop.scale_factor,
                                         backdrop.radius * backdrop.scale_factor)
        smooth: true
    }
    Rectangle {
        width: backdrop.inner_width
        height: backdrop.inner_height
        radius: backdrop.radius
        // Whatever the fill colour's own alpha.
        color: Qt.rgba(Theme.window_background.r, Theme.window_background.g, Theme.window_background.b, 0.7)
    }
}
