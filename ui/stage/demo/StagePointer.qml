import QtQuick
import Korvelin
import Korvelin.App

// The drawn mouse pointer the demonstrations move over the stage, placed by its tip: the arrow
// or a touch point, the click ripple, a drag label with its copy badge, and a small mouse
// beside the arrow while the right button is held.
Item {
    id: pointer
    objectName: "stage_pointer"

    property string drag_label: ""
    property bool copy_badge: false
    property bool touch_style: false
    property bool pressed: false
    property bool right_button: false
    property real ripple: 0
    readonly property bool dark: Theme.dark

    width: 0
    height: 0

    Rectangle {
        objectName: "pointer_ripple"
        readonly property real across: 34 * pointer.ripple + 8
        visible: pointer.ripple > 0 && pointer.ripple < 1
        x: -across / 2
        y: -across / 2
        width: across
        height: across
        radius: across / 2
        color: Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, (1 - pointer.ripple) * 0.25)
        border.width: 2
        border.color: Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, 1 - pointer.ripple)
    }

    Item {
        objectName: "pointer_drag_label"
        visible: pointer.drag_label !== ""
        x: 14
        y: 16
        width: label_text.implicitWidth + 16
        height: 22

        RowShadow {
            x: -reach
            y: -reach
            width: parent.width + 2 * reach
            height: parent.height + 2 * reach
            radius: 6
            blur: 3
            colour: "#40000000"
        }
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: pointer.dark ? Qt.rgba(0.173, 0.173, 0.180, 0.9) : Qt.rgba(1, 1, 1, 0.9)
        }
        Text {
            id: label_text
            anchors.centerIn: parent
            text: pointer.drag_label
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: pointer.dark ? "white" : "black"
        }
        Rectangle {
            objectName: "pointer_copy_badge"
            visible: pointer.copy_badge
            x: -7
            y: -7
            width: 15
            height: 15
            radius: 7.5
            color: "#34c759"
            Text {
                anchors.centerIn: parent
                text: "+"
                font.pixelSize: 13
                font.weight: 700
                color: "white"
            }
        }
    }

    Rectangle {
        objectName: "pointer_touch"
        readonly property real across: pointer.pressed ? 18 : 24
        visible: pointer.touch_style
        x: -across / 2
        y: -across / 2
        width: across
        height: across
        radius: across / 2
        color: pointer.pressed ? "#73000000" : "#40000000"
        border.width: 2
        border.color: "#e6ffffff"
    }

    Item {
        objectName: "pointer_arrow"
        readonly property string outline: "M 1 1 L 1 17 L 5 13.5 L 7.8 20 L 10.4 18.9 L 7.7 12.6 L 12.8 12.6 Z"
        visible: !pointer.touch_style
        width: pointer.pressed ? 14 : 16
        height: pointer.pressed ? 19 : 22

        SettingsPathIcon {
            x: 1
            y: 2
            width: parent.width
            height: parent.height
            path: parent.outline
            view_width: 16
            view_height: 22
            color: "transparent"
            stroke_width: 0
            fill: "#4d000000"
        }
        SettingsPathIcon {
            width: parent.width
            height: parent.height
            path: parent.outline
            view_width: 16
            view_height: 22
            color: "black"
            stroke_width: 1
            fill: "white"
        }
    }

    StageMouse {
        objectName: "pointer_mouse"
        visible: pointer.right_button && pointer.pressed
        x: 16
        y: -4
        mouse_width: 12
        mouse_height: 18
        lit_button: 2
    }
}
