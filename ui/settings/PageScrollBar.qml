import QtQuick
import Korvelin.App

// The settings window's page scroll bar along the trailing edge of the page area: a thin
// handle that shows the visible share of the page and widens while the pointer is over the
// bar. Dragging anywhere on the bar moves the page by the handle's travel (a press never jumps
// it) and the wheel over the bar scrolls it; both leave through `offset_wanted`. Offsets count
// down from the page's top. Shown only while the page is taller than its area.
Item {
    id: bar
    LayoutMirroring.enabled: false

    // How far the page can scroll, where it stands, how much of it the area shows.
    property real range: 0
    property real offset: 0
    property real visible_height: 0

    readonly property bool hovered: touch.containsMouse || touch.pressed
    readonly property real thickness: hovered ? 20 : 12
    readonly property real inset: hovered ? 4 : 2
    readonly property real handle_thickness: shown_thickness - 2 * shown_inset
    readonly property real handle_length: SettingsLayout.scroll_handle_length(range, visible_height, height)
    readonly property color ink: Look.dark ? "#f2f2f7" : "#1c1c1e"
    readonly property color opposite_ink: Look.dark ? "#1c1c1e" : "#f2f2f7"
    readonly property color hover_ink: Qt.rgba(ink.r, ink.g, ink.b, 0.2)
    readonly property int slow: Look.reduce_motion ? 0 : 150
    readonly property int quick: Look.reduce_motion ? 0 : 100

    property real shown_thickness: thickness
    property real shown_inset: inset
    property real shown_handle_length: handle_length
    Behavior on shown_thickness { NumberAnimation { duration: bar.slow; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
    Behavior on shown_inset { NumberAnimation { duration: bar.slow; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
    Behavior on shown_handle_length { NumberAnimation { duration: bar.quick; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }

    signal offset_wanted(real offset)

    visible: range > 0

    // The state at the press: the range, the offset and the pointer's y.
    property real drag_range: 0
    property real drag_offset: 0
    property real drag_y: 0

    function start_drag(pointer_y) {
        drag_range = range
        drag_offset = offset
        drag_y = pointer_y
    }

    Rectangle {
        id: base
        objectName: "base"
        x: bar.width - bar.shown_thickness
        width: bar.shown_thickness
        height: bar.height
        color: bar.hovered ? bar.hover_ink : "transparent"
        Behavior on color { ColorAnimation { duration: bar.slow } }
        clip: true

        Rectangle {
            objectName: "line"
            width: 0.8
            height: bar.height
            color: bar.hovered ? bar.hover_ink : "transparent"
        }

        Rectangle {
            objectName: "handle"
            x: (bar.shown_thickness - bar.handle_thickness) / 2
            y: SettingsLayout.scroll_handle_y(bar.offset, bar.range, bar.height, bar.shown_handle_length)
            width: Math.max(bar.handle_thickness, 0)
            height: bar.shown_handle_length
            radius: width * 0.5
            opacity: 0.6
            color: bar.ink
            border.width: 0.8
            border.color: bar.opposite_ink
        }

        MouseArea {
            id: touch
            objectName: "touch"
            width: base.width
            height: bar.height
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            onPressed: mouse => bar.start_drag(mouse.y)
            onPositionChanged: mouse => {
                if (!pressed) return
                // The page grew or shrank under the drag: go on from where it stands.
                if (Math.abs(bar.range - bar.drag_range) >= 1e-6) bar.start_drag(mouse.y)
                bar.offset_wanted(SettingsLayout.scroll_drag_offset(bar.drag_offset, mouse.y - bar.drag_y, bar.range,
                                                                    bar.height, bar.shown_handle_length))
            }
            onWheel: wheel => {
                const delta = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 2
                if (Math.abs(delta) < 1e-6) {
                    wheel.accepted = false
                    return
                }
                bar.offset_wanted(SettingsLayout.scroll_wheel_offset(bar.offset, delta, bar.range))
            }
        }
    }
}
