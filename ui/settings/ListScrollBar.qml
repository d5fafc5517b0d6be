import QtQuick
import Korvelin.App

// The vertical scroll bar of a settings list, shown only while its list has more than it
// shows: a thin thumb that widens under the pointer and can be dragged along `length`.
Item {
    id: bar

    required property Flickable target
    property real length: target.height
    readonly property bool needed: target.contentHeight > target.height + 0.5
    readonly property real thumb_length: Math.max(16, Math.min(1, target.visibleArea.heightRatio) * length)
    readonly property real thumb_y: Math.max(0, Math.min(length - thumb_length,
        target.visibleArea.yPosition * length))

    visible: needed
    width: 10
    height: length

    Rectangle {
        id: thumb
        objectName: "thumb"
        x: bar.width - width - 1
        y: bar.thumb_y
        width: pointer.containsMouse || pointer.pressed ? 7 : 4
        height: bar.thumb_length
        radius: width / 2
        color: Look.dark ? "#66ffffff" : "#59000000"
        Behavior on width {
            NumberAnimation { duration: Look.reduce_motion ? 0 : 150; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        Behavior on height {
            NumberAnimation { duration: Look.reduce_motion ? 0 : 100; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        property real grab: 0
        onPressed: mouse => {
            grab = mouse.y >= bar.thumb_y && mouse.y < bar.thumb_y + bar.thumb_length ? mouse.y - bar.thumb_y
                : bar.thumb_length / 2
            move_to(mouse.y)
        }
        onPositionChanged: mouse => { if (pressed) move_to(mouse.y) }
        function move_to(y) {
            const free = Math.max(bar.length - bar.thumb_length, 1)
            const share = Math.max(0, Math.min(1, (y - grab) / free))
            bar.target.contentY = share * Math.max(bar.target.contentHeight - bar.target.height, 0)
        }
    }
}
