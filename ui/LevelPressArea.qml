import QtQuick

// A press area of a level: dragging it moves the window while `drag_enabled`; a right press or a
// long touch press asks for a context menu.
MouseArea {
    id: area

    property bool drag_enabled: false
    property bool armed: false
    property bool touch: false
    property point pressed_at: Qt.point(0, 0)

    signal drag_started()
    signal context_requested(real x, real y)

    acceptedButtons: Qt.LeftButton | Qt.RightButton
    cursorShape: drag_enabled ? Qt.SizeAllCursor : Qt.ArrowCursor

    onPressed: (mouse) => {
        if (mouse.button === Qt.RightButton) {
            context_requested(mouse.x, mouse.y)
            return
        }
        pressed_at = Qt.point(mouse.x, mouse.y)
        armed = drag_enabled
        touch = mouse.source !== Qt.MouseEventNotSynthesized
        if (touch) hold.restart()
    }
    onPositionChanged: (mouse) => {
        if (hold.running && Math.abs(mouse.x - pressed_at.x) + Math.abs(mouse.y - pressed_at.y) >= 8) hold.stop()
        if (!armed) return
        if (Math.abs(mouse.x - pressed_at.x) + Math.abs(mouse.y - pressed_at.y) > (touch ? 16 : 5)) {
            armed = false
            drag_started()
        }
    }
    onReleased: { armed = false; hold.stop() }
    onCanceled: { armed = false; hold.stop() }

    Timer {
        id: hold
        interval: 500
        onTriggered: {
            area.armed = false
            area.context_requested(area.pressed_at.x, area.pressed_at.y)
        }
    }
}
