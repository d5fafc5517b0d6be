import QtQuick
import Korvelin.App

// A folder's or item's own icon in a square, or the blue folder symbol when it has none.
Item {
    id: icon

    property bool has_image: false
    // A picture (or the address of one).
    property var image: null
    property real size: 28
    readonly property int pixels: Math.max(1, Math.round(size * (Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1)))

    width: size
    height: size

    SettingsPathIcon {
        objectName: "glyph"
        visible: !icon.has_image
        x: 0.05 * icon.size
        y: 0.125 * icon.size
        width: 0.9 * icon.size
        height: 0.75 * icon.size
        view_width: 18
        view_height: 15
        path: "M 0 2 Q 0 0 2 0 L 6 0 L 7.6 1.8 L 16 1.8 Q 18 1.8 18 3.8 L 18 13 Q 18 15 16 15 L 2 15 Q 0 15 0 13 Z"
        stroke_width: 0
        color: "transparent"
        fill: Look.dark ? "#64d2ff" : "#4fb4f5"
    }

    Image {
        objectName: "image"
        visible: icon.has_image
        width: icon.size
        height: icon.size
        fillMode: Image.PreserveAspectFit
        smooth: true
        source: !icon.has_image || !icon.image ? ""
            : typeof icon.image === "string" ? icon.image : RowPictures.icon_source(icon.image, "transparent")
        sourceSize.width: icon.pixels
        sourceSize.height: icon.pixels
    }
}
