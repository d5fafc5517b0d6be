import QtQuick
import Korvelin
import Korvelin.App

// The slider of a number setting, 100 × 22 px: a track, the accent fill and a white thumb.
// Keys and screen readers ask for a value, which is clamped to the range and put on the step
// grid, and report it at once; the pointer moves the value along the grid while pressed and
// reports it when released. Mirrored in right-to-left languages.
Item {
    id: slider
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // Two-way: the slider writes it, so a host links it with a Binding element.
    property real value: 0
    property real minimum: 0
    property real maximum: 100
    property real step: 1
    property string label: ""
    property string note: ""
    // Off while the setting is blocked: no focus and no keys.
    property bool keys_enabled: true
    readonly property bool rtl: Look.right_to_left
    readonly property real fraction: SettingsParts.slider_fraction(value, minimum, maximum)
    readonly property real fill_width: (width - 22) * fraction + 11
    readonly property real thumb_x: (width - 22) * (rtl ? 1 - fraction : fraction)

    signal changed()

    width: 100
    height: 22

    // Keys and screen readers: the value rule, then the report.
    function set_value(requested) {
        value = SettingsParts.slider_value(requested, minimum, maximum, step)
        slider.changed()
    }

    function value_at(x) {
        value = SettingsParts.slider_value_at(x, width, minimum, maximum, step, rtl)
    }

    Rectangle {
        objectName: "track"
        y: 9
        width: slider.width
        height: 4
        radius: 2
        color: Look.dark ? "#29ffffff" : "#21000000"
    }

    Rectangle {
        objectName: "fill"
        x: slider.rtl ? slider.width - width : 0
        y: 9
        width: Math.max(slider.fill_width, 0)
        height: 4
        radius: 2
        color: Look.accent
    }

    RowShadow {
        x: thumb.x - reach
        y: thumb.y + 1 - reach
        width: 22 + 2 * reach
        height: 15 + 2 * reach
        radius: 7.5
        blur: 1.5
        colour: "#38000000"
    }

    Rectangle {
        id: thumb
        objectName: "thumb"
        x: slider.thumb_x
        y: 3.5
        width: 22
        height: 15
        radius: 7.5
        color: "#ffffff"
        border.width: Look.dark ? 0 : 0.5
        border.color: "#14000000"

        FocusHalo {
            anchors.fill: parent
            radius: 7.5
            shown: keys.show_focus
        }
    }

    KeyPressArea {
        id: keys
        objectName: "keys"
        width: slider.width
        height: 22
        enabled: slider.keys_enabled
        // What a screen reader reads and writes; a write goes through the value rule.
        property real value: 0
        readonly property real minimumValue: slider.minimum
        readonly property real maximumValue: slider.maximum
        readonly property real stepSize: slider.step
        onValueChanged: {
            if (Math.abs(value - slider.value) < 1e-9) return
            // A blocked setting refuses a screen reader's value too.
            if (slider.keys_enabled) slider.set_value(value)
            value = slider.value
        }
        onKey_pressed: event => {
            const range = slider.maximum - slider.minimum
            const back = slider.rtl ? Qt.Key_Right : Qt.Key_Left
            const forward = slider.rtl ? Qt.Key_Left : Qt.Key_Right
            if (event.key === back || event.key === Qt.Key_Down) slider.set_value(slider.value - slider.step)
            else if (event.key === forward || event.key === Qt.Key_Up) slider.set_value(slider.value + slider.step)
            else if (event.key === Qt.Key_PageDown) slider.set_value(slider.value - range / 10)
            else if (event.key === Qt.Key_PageUp) slider.set_value(slider.value + range / 10)
            else if (event.key === Qt.Key_Home) slider.set_value(slider.minimum)
            else if (event.key === Qt.Key_End) slider.set_value(slider.maximum)
            else return
            event.accepted = true
        }
        Accessible.role: Accessible.Slider
        Accessible.name: slider.label
        Accessible.description: slider.note
        Accessible.onIncreaseAction: if (slider.keys_enabled) slider.set_value(slider.value + slider.step)
        Accessible.onDecreaseAction: if (slider.keys_enabled) slider.set_value(slider.value - slider.step)
    }

    Binding {
        target: keys
        property: "value"
        value: slider.value
    }

    MouseArea {
        objectName: "pointer"
        width: slider.width
        height: 22
        enabled: slider.keys_enabled
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.PointingHandCursor
        onPressed: mouse => {
            keys.take_focus()
            slider.value_at(mouse.x)
        }
        onPositionChanged: mouse => { if (pressed) slider.value_at(mouse.x) }
        onReleased: slider.changed()
        onCanceled: slider.changed()
    }
}
