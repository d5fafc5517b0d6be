import QtQuick
import Korvelin.App

// A computer mouse seen from above, one button lit in the accent colour with a press ripple on
// it: large for the mouse hot key, small beside the pointer while its right button is held.
Item {
    id: mouse
    objectName: "stage_mouse"

    property real mouse_width: 28
    property real mouse_height: 42
    // 0 none, 1 left, 2 right, 3 wheel, 4 upper side button, 5 lower side button.
    property int lit_button: 0
    property real press: 0

    readonly property bool dark: Theme.dark
    readonly property color line: dark ? "#b3ffffff" : "#b3000000"
    readonly property real wheel_width: Math.max(mouse_width / 7, 2)
    readonly property real side_width: Math.max(mouse_width / 9, 2)
    readonly property point lit_centre: {
        switch (lit_button) {
            case 1: return Qt.point(mouse_width / 4, 0.2 * mouse_height)
            case 2: return Qt.point(3 * mouse_width / 4, 0.2 * mouse_height)
            case 3: return Qt.point(mouse_width / 2, 0.2 * mouse_height)
            case 4: return Qt.point(0, 0.515 * mouse_height)
            case 5: return Qt.point(0, 0.685 * mouse_height)
            default: return Qt.point(0, 0)
        }
    }
    function fill_of(button, idle) { return lit_button === button ? Look.accent : idle }

    width: mouse_width
    height: mouse_height

    Rectangle {
        objectName: "mouse_body"
        width: mouse.mouse_width
        height: mouse.mouse_height
        radius: mouse.mouse_width / 2
        color: mouse.dark ? "#2c2c2e" : "white"
        border.width: 1.5
        border.color: mouse.line
    }
    // Each button is rounded only on its outer top corner: a rounded box cut to its quarter.
    Repeater {
        model: 2
        // qmllint disable unqualified
        Item {
            required property int index
            objectName: index === 0 ? "mouse_left" : "mouse_right"
            x: index === 0 ? 0 : mouse.mouse_width / 2
            width: mouse.mouse_width / 2
            height: 0.4 * mouse.mouse_height
            clip: true
            Rectangle {
                x: index === 0 ? 0 : -parent.width
                width: parent.width * 2
                height: parent.height * 2
                radius: mouse.mouse_width / 2
                color: mouse.fill_of(index + 1, "transparent")
                border.width: 1
                border.color: mouse.line
            }
            Rectangle {
                // the inner edges of the quarter, square
                x: index === 0 ? parent.width - 1 : 0
                width: 1
                height: parent.height
                color: mouse.line
            }
            Rectangle {
                y: parent.height - 1
                width: parent.width
                height: 1
                color: mouse.line
            }
        }
        // qmllint enable unqualified
    }
    Rectangle {
        objectName: "mouse_wheel"
        x: (mouse.mouse_width - mouse.wheel_width) / 2
        y: 0.1 * mouse.mouse_height
        width: mouse.wheel_width
        height: 0.2 * mouse.mouse_height
        radius: mouse.wheel_width / 2
        color: mouse.fill_of(3, mouse.line)
    }
    Repeater {
        model: 2
        // qmllint disable unqualified
        Rectangle {
            required property int index
            x: -1
            y: (index === 0 ? 0.45 : 0.62) * mouse.mouse_height
            width: mouse.side_width
            height: 0.13 * mouse.mouse_height
            radius: mouse.side_width / 2
            color: mouse.fill_of(4 + index, mouse.line)
        }
        // qmllint enable unqualified
    }
    Rectangle {
        objectName: "mouse_ripple"
        readonly property real across: 26 * mouse.press + 8
        visible: mouse.lit_button !== 0 && mouse.press > 0 && mouse.press < 1
        x: mouse.lit_centre.x - across / 2
        y: mouse.lit_centre.y - across / 2
        width: across
        height: across
        radius: across / 2
        color: Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, (1 - mouse.press) * 0.25)
        border.width: 2
        border.color: Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, 1 - mouse.press)
    }
}
