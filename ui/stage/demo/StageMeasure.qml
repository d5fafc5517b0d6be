import QtQuick
import Korvelin
import Korvelin.App

// A round handle on an edge of the sample menu: dragging it, or a screen reader's steps,
// change the setting it is bound to live; the release or the step commits. It knows nothing
// of the setting: its overlay binds the value, bounds, step, axis and place.
Item {
    id: handle

    property string label: ""
    property real minimum: 0
    property real maximum: 100
    property real step: 1
    property real value: 0
    property string unit: ""
    readonly property string value_text: StageMeasures.value_text(value, unit)
    // Overlays may show a text of their own in the bubble.
    property string shown_text: value_text
    property bool vertical: false
    property real drag_factor: 1
    property bool value_by_callback: false
    property bool show_value: true
    property bool bubble_leading: false
    // The stretch, in the parent's frame, that the bubble keeps within: it takes the other
    // side of the handle when its own has too little room there, and moves inward when
    // neither side has enough.
    property real room_start: -Infinity
    property real room_end: Infinity
    readonly property real room_before: x - 4 - room_start
    readonly property real room_after: room_end - x - width - 4
    readonly property bool bubble_before: {
        const w = bubble.width
        if (w <= (bubble_leading ? room_before : room_after)) return bubble_leading
        if (w <= (bubble_leading ? room_after : room_before)) return !bubble_leading
        return room_before > room_after
    }
    readonly property real handle_position: vertical ? y : x
    readonly property bool touched: area.pressed || area.containsMouse

    signal value_requested(real value)
    signal committed()

    property real drag_start_value: 0
    property real drag_start_position: 0

    function store(v) {
        if (value_by_callback) value_requested(v)
        else value = v
    }
    function take_step(sign) {
        if (!enabled) return
        store(StageMeasures.snap(value + sign * step, minimum, maximum, step))
        committed()
    }

    width: 14
    height: 14

    Accessible.role: Accessible.Slider
    Accessible.name: label
    Accessible.description: shown_text
    Accessible.onIncreaseAction: take_step(1)
    Accessible.onDecreaseAction: take_step(-1)

    RowShadow {
        x: -reach
        y: -reach
        width: handle.width + 2 * reach
        height: handle.height + 2 * reach
        radius: 7
        blur: 4
        colour: "#59000000"
    }
    Rectangle {
        objectName: "measure_disc"
        anchors.fill: parent
        radius: 7
        color: "#ffffff"
        border.width: 2
        border.color: Look.accent
    }

    MouseArea {
        id: area
        objectName: "measure_area"
        x: -6
        y: -6
        width: 26
        height: 26
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        cursorShape: handle.vertical ? Qt.SizeVerCursor : Qt.SizeHorCursor
        property real pressed_x: 0
        property real pressed_y: 0
        onPressed: mouse => {
            pressed_x = mouse.x
            pressed_y = mouse.y
            handle.drag_start_value = handle.value
            handle.drag_start_position = handle.handle_position
        }
        onPositionChanged: mouse => {
            if (!pressed) return
            // The area moves with the handle: the travel is counted in the stage's fixed frame.
            const travel = (handle.vertical ? mouse.y - pressed_y : mouse.x - pressed_x)
                + (handle.handle_position - handle.drag_start_position)
            handle.store(StageMeasures.drag_value(handle.drag_start_value, handle.drag_factor, travel,
                                                  handle.minimum, handle.maximum, handle.step))
        }
        onReleased: handle.committed()
    }

    Rectangle {
        id: bubble
        objectName: "value_bubble"
        visible: handle.show_value
        readonly property real text_width: Math.ceil(bubble_text.implicitWidth)
        x: handle.bubble_before ? Math.max(-4 - width, handle.room_start - handle.x)
                                 : Math.min(18, handle.room_end - handle.x - width)
        y: -2
        width: text_width + 10
        height: 18
        radius: 5
        color: handle.touched ? Look.accent : Theme.dark ? "#b3000000" : "#e6ffffff"
        Text {
            id: bubble_text
            anchors.centerIn: parent
            text: handle.shown_text
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: handle.touched ? Look.accent_text : Theme.dark ? "#ffffff" : "#000000"
        }
    }
}
