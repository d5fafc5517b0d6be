import QtQuick

// Press and hold: fires once when an armed press stays within 8 px for 500 ms.
Item {
    id: part

    property bool armed: false
    property bool fired: false
    readonly property int interval: 500
    readonly property bool running: armed
    property real press_x: 0
    property real press_y: 0

    signal long_pressed()

    width: 0
    height: 0

    // Disarms once the pointer is more than 8 px away on either axis.
    function cancel_press_after_move(x, y) {
        if (!armed) return
        const dx = Math.abs(x - press_x)
        const dy = Math.abs(y - press_y)
        const distance = isNaN(dy) ? dx : Math.max(dx, dy)
        if (distance > 8) armed = false
    }

    // Bound to `armed`: arming again while it runs keeps the countdown.
    Timer {
        interval: part.interval
        repeat: true
        running: part.running
        onTriggered: {
            if (!part.armed) return
            part.armed = false
            part.fired = true
            part.long_pressed()
        }
    }
}
