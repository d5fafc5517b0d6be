import QtQuick

// The menu's background picture inside the level's border, veiled by the fill colour.
Item {
    id: backdrop

    property real level_width: 0
    property real level_height: 0
    readonly property real inner_width: level_width - 2 * theme.border_width
    readonly property real inner_height: level_height - 2 * theme.border_width

    x: theme.border_width
    y: theme.border_width
    width: inner_width
    height: inner_height
    clip: true

    Image {
        width: backdrop.inner_width
        height: backdrop.inner_height
        source: rowPictures.icon_source(theme.background_image, "transparent")
        fillMode: Image.PreserveAspectCrop
    }
    Rectangle {
        width: backdrop.inner_width
        height: backdrop.inner_height
        color: Qt.rgba(theme.window_background.r, theme.window_background.g, theme.window_background.b, 0.7)
    }
}
