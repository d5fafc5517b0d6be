import QtQuick
import Korvelin.App

// The drop demos' pointer until the stage's own pointer drawing is there: an arrow whose tip is
// at (x, y), drawn pressed while the button is down, and the drag label beside it with a "+"
// badge for a copy.
Item {
    id: pointer

    property bool pressed: false
    property string drag_label: ""
    property bool copy_badge: false
    property bool touch_style: false
    readonly property real pixel_ratio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1

    width: 0
    height: 0

    Rectangle {
        objectName: "touch_point"
        visible: pointer.touch_style
        x: -14
        y: -14
        width: 28
        height: 28
        radius: 14
        color: pointer.pressed ? "#80ffffff" : "#55ffffff"
        border.width: 2
        border.color: "#99000000"
    }
    Image {
        objectName: "pointer_arrow"
        visible: !pointer.touch_style
        width: 14
        height: 20
        scale: pointer.pressed ? 0.9 : 1
        transformOrigin: Item.TopLeft
        source: RowPictures.path_box_source("M 1 1 L 1 16 L 4.8 12.6 L 7.4 18.4 L 9.8 17.3 L 7.3 11.7 L 12.4 11.7 Z",
                                            14, 20, "#ffffff", 1.2 * pointer.pixel_ratio, "#1d1d1f")
        sourceSize.width: Math.round(14 * pointer.pixel_ratio)
        sourceSize.height: Math.round(20 * pointer.pixel_ratio)
    }
    Rectangle {
        objectName: "drag_label"
        visible: pointer.drag_label !== ""
        x: 14
        y: 16
        width: label_text.implicitWidth + 12 + (pointer.copy_badge ? 18 : 0)
        height: 20
        radius: 5
        color: Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, 0.9)
        Text {
            id: label_text
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            text: pointer.drag_label
            font.pixelSize: 11
            color: Look.accent_text
        }
        Rectangle {
            objectName: "copy_badge"
            visible: pointer.copy_badge
            x: parent.width - 17
            y: 3
            width: 14
            height: 14
            radius: 7
            color: "#34c759"
            Text {
                anchors.centerIn: parent
                text: "+"
                font.pixelSize: 11
                font.bold: true
                color: "#ffffff"
            }
        }
    }
}
