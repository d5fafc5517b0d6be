import QtQuick
import Korvelin.App

// A sample entry's icon outside the sample menu: its picture, else a drawn folder or page.
Item {
    id: icon

    property bool is_folder: false
    property bool has_icon: false
    property var icon: undefined
    readonly property real pixel_ratio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1

    width: 14
    height: 14

    Image {
        objectName: "entry_picture"
        visible: icon.has_icon
        anchors.fill: parent
        // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
        source: icon.has_icon && icon.icon ? RowPictures.icon_source(icon.icon, "transparent") : ""  // qmllint disable type
        sourceSize.width: Math.max(1, Math.round(width * icon.pixel_ratio))
        sourceSize.height: Math.max(1, Math.round(height * icon.pixel_ratio))
        fillMode: Image.Stretch
    }
    Image {
        objectName: "folder_shape"
        visible: !icon.has_icon && icon.is_folder
        y: (icon.height - height) / 2
        width: icon.width
        height: icon.width * 7 / 8
        source: visible ? RowPictures.path_box_source("M 0 2 Q 0 0.5 1.5 0.5 L 5.5 0.5 L 7 2 L 14.5 2 Q 16 2 16 3.5 "
            + "L 16 12.5 Q 16 14 14.5 14 L 1.5 14 Q 0 14 0 12.5 Z", 16, 14, "transparent", 0, Theme.folder_icon) : ""
        sourceSize.width: Math.max(1, Math.round(width * icon.pixel_ratio))
        sourceSize.height: Math.max(1, Math.round(height * icon.pixel_ratio))
    }
    Image {
        objectName: "page_shape"
        visible: !icon.has_icon && !icon.is_folder
        x: (icon.width - width) / 2
        width: icon.height * 4 / 5
        height: icon.height
        source: visible ? RowPictures.path_box_source("M 1 0.5 L 7.5 0.5 L 11.5 4.5 L 11.5 14.5 L 1 14.5 Z", 12, 15,
            "#aeaeb2", 0.8 * icon.pixel_ratio, Theme.background_dark ? "#8e8e93" : "#e5e5ea") : ""
        sourceSize.width: Math.max(1, Math.round(width * icon.pixel_ratio))
        sourceSize.height: Math.max(1, Math.round(height * icon.pixel_ratio))
    }
}
