import QtQuick
import Korvelin.App

// The square icon button of a level header: icon only, accent on hover, press or check; a
// right press or a 500 ms hold asks for a context menu in window coordinates.
Item {
    id: button

    property string icon_path: ""
    property string label: ""
    property string key_hint: ""
    property bool in_header: false
    property bool checked: false
    property bool checkable: false
    property bool filled: false
    property real button_width: 26
    property real button_height: 26
    property real icon_size: 14
    property bool touch_press: false
    // False for a picture of a button that does nothing (the settings stage): no role then.
    property bool accessible_control: true
    readonly property bool hot: checked || area.containsMouse || area.pressed
    readonly property color icon_colour: hot ? Theme.accent : (in_header ? Theme.header_text : Theme.text)
    readonly property color icon_fill: checked ? Theme.accent : (filled ? icon_colour : "transparent")
    readonly property point screen_position: (x, y, area.mapToItem(null, 0, 0))
    readonly property alias tooltip_area: tooltip_area

    signal clicked()
    signal context_requested(real x, real y)

    width: button_width
    height: button_height

    Accessible.role: accessible_control ? Accessible.Button : Accessible.NoRole
    Accessible.ignored: !accessible_control
    Accessible.name: label
    Accessible.checkable: checkable
    Accessible.checked: checked
    Accessible.onPressAction: clicked()

    PathIcon {
        objectName: "icon"
        x: (button.width - button.icon_size) / 2
        y: (button.height - button.icon_size) / 2
        width: button.icon_size
        height: button.icon_size
        commands: button.icon_path
        stroke_colour: button.icon_colour
        fill: button.icon_fill
    }

    MouseArea {
        id: area
        width: button.width
        height: button.height
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true

        onPressed: (mouse) => {
            tooltip_area.dismiss()
            button.touch_press = mouse.source !== Qt.MouseEventNotSynthesized
            hold.fired = false
            hold.armed = mouse.button === Qt.LeftButton && button.touch_press
            hold.press_x = mouse.x
            hold.press_y = mouse.y
            if (mouse.button === Qt.RightButton) {
                const at = area.mapToItem(null, mouse.x, mouse.y)
                button.context_requested(at.x, at.y)
            }
        }
        onPositionChanged: (mouse) => { if (pressed) hold.cancel_press_after_move(mouse.x, mouse.y) }
        onReleased: hold.armed = false
        onCanceled: hold.armed = false
        onClicked: (mouse) => { if (mouse.button === Qt.LeftButton && !hold.fired) button.clicked() }

        LongPressPart {
            id: hold
            objectName: "hold"
            x: button.width / 2
            y: button.height / 2
            onLong_pressed: {
                const at = area.mapToItem(null, area.mouseX, area.mouseY)
                button.context_requested(at.x, at.y)
            }
        }
        TooltipHoverArea {
            id: tooltip_area
            width: button.width
            height: button.height
            label: button.label
            key_hint: button.key_hint
        }
    }
}
