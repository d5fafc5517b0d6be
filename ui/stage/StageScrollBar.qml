import QtQuick
import Korvelin
import Korvelin.App

// The first sample level's scroll bar: thin while idle, wide with its arrows while the pointer
// is over it, and working like a real one over a range of its own (the rows do not move). On
// the Colours page it shows the pressed and dragged looks of the colour pointed at.
StageScrollBarBase {
    id: scroll_bar
    objectName: "stage_scroll_bar"

    hovered: area.containsMouse

    Behavior on active_progress {
        NumberAnimation {
            duration: Look.reduce_motion ? 0 : (scroll_bar.active ? 250 : 600)
            easing.type: Easing.BezierSpline
            easing.bezierCurve: scroll_bar.active ? [0.42, 0, 0.58, 1, 1, 1] : [0, 0, 0.58, 1, 1, 1]
        }
    }
    onBar_heightChanged: if (bar_height <= 0) zone = 0

    x: Look.right_to_left ? 4 : level.level_width - w - 4
    y: level.header_height + 4
    width: 0
    height: 0
    clip: bar_height <= 0

    Timer {
        interval: 30
        repeat: true
        running: scroll_bar.zone >= 1 && scroll_bar.zone <= 4
        onTriggered: {
            if (scroll_bar.repeat_count < 2147483647) scroll_bar.repeat_count += 1
            if (scroll_bar.repeat_count < 6) return
            if (scroll_bar.zone === 1) scroll_bar.scroll_by(-scroll_bar.level.row_height)
            else if (scroll_bar.zone === 2) scroll_bar.scroll_by(scroll_bar.level.row_height)
            else if (scroll_bar.zone === 3 && scroll_bar.pointer_y < scroll_bar.thumb_y) scroll_bar.scroll_by(-3 * scroll_bar.level.row_height)
            else if (scroll_bar.zone === 4 && scroll_bar.pointer_y >= scroll_bar.thumb_y + scroll_bar.thumb_length) scroll_bar.scroll_by(3 * scroll_bar.level.row_height)
        }
    }

    Item {
        id: track
        objectName: "scroll_track"
        width: scroll_bar.w
        height: Math.max(scroll_bar.bar_height, 0)

        // The fill reaches the level's corner: cut along the panel's inner rounding, as the
        // level's content is, it stays inside a strongly rounded corner.
        Item {
            objectName: "scroll_track_fill"
            width: track.width
            height: track.height
            clip: true
            Rectangle {
                readonly property real bw: Theme.border_width
                x: bw - scroll_bar.x
                y: bw - scroll_bar.y
                width: Math.max(0, scroll_bar.level.level_width - 2 * bw)
                height: Math.max(0, scroll_bar.level.level_height - 2 * bw)
                radius: Math.max(Theme.window_corner_radius - bw, 0)
                color: Theme.scroll_track
            }
        }

        Repeater {
            model: [false, true]
            // qmllint disable unqualified
            StageScrollArrow {
                required property bool modelData
                lower: modelData
                bar: scroll_bar
            }
            // qmllint enable unqualified
        }

        Rectangle {
            objectName: "scroll_thumb"
            x: scroll_bar.thumb_x
            y: scroll_bar.thumb_y
            width: scroll_bar.thumb_width
            height: scroll_bar.thumb_length
            radius: Theme.retro_style ? 0 : scroll_bar.thumb_width / 2
            color: scroll_bar.shown_zone === 5 ? Theme.scroll_thumb_dragged : Theme.scroll_thumb
        }

        MouseArea {
            id: area
            objectName: "scroll_area"
            width: scroll_bar.w
            height: Math.max(scroll_bar.bar_height, 0)
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            onPressed: (mouse) => {
                const y = mouse.y
                scroll_bar.pointer_y = y
                scroll_bar.zone = y < scroll_bar.arrow_length ? 1 : y >= scroll_bar.bar_height - scroll_bar.arrow_length ? 2
                    : y < scroll_bar.thumb_y ? 3 : y >= scroll_bar.thumb_y + scroll_bar.thumb_length ? 4 : 5
                scroll_bar.repeat_count = 0
                if (scroll_bar.zone === 1) scroll_bar.scroll_by(-scroll_bar.level.row_height)
                else if (scroll_bar.zone === 2) scroll_bar.scroll_by(scroll_bar.level.row_height)
                else if (scroll_bar.zone === 3) scroll_bar.scroll_by(-0.8 * scroll_bar.bar_height)
                else if (scroll_bar.zone === 4) scroll_bar.scroll_by(0.8 * scroll_bar.bar_height)
                else {
                    scroll_bar.drag_offset = scroll_bar.offset
                    scroll_bar.drag_y = y
                    scroll_bar.drag_height = scroll_bar.bar_height
                }
            }
            onPositionChanged: (mouse) => {
                scroll_bar.pointer_y = mouse.y
                if (scroll_bar.zone !== 5) return
                if (Math.abs(scroll_bar.bar_height - scroll_bar.drag_height) >= 1e-6) {
                    scroll_bar.drag_offset = scroll_bar.offset
                    scroll_bar.drag_y = mouse.y
                    scroll_bar.drag_height = scroll_bar.bar_height
                }
                const next = scroll_bar.drag_offset + (mouse.y - scroll_bar.drag_y) * scroll_bar.bar_height
                    / Math.max(scroll_bar.track_length - scroll_bar.thumb_length, 1)
                scroll_bar.offset = Math.max(0, Math.min(scroll_bar.bar_height, next))
            }
            onReleased: scroll_bar.zone = 0
            onCanceled: scroll_bar.zone = 0
            onPressedChanged: if (!pressed) scroll_bar.zone = 0
            onWheel: (wheel) => {
                scroll_bar.scroll_by(-wheel.angleDelta.y / 120 * scroll_bar.level.row_height)
                wheel.accepted = true
            }
        }

        Loader {
            active: scroll_bar.level.colour_targets
            // qmllint disable unqualified
            sourceComponent: StageScrollBarTargets { bar: scroll_bar }
            // qmllint enable unqualified
        }
    }
}
