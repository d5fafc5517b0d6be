import QtQuick
import Korvelin.App

// The pill-shaped text button of the settings pages, plain or in the accent (`primary`):
// 22 px high and never narrower than its label + 24 px. A click, Space or Return and a screen
// reader's press raise `clicked`, each only while the button is enabled.
Item {
    id: button
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string text: ""
    // What a screen reader adds to the name, where the text alone does not say what it acts on.
    property string description: ""
    property bool primary: false
    readonly property real minimum_width: label.implicitWidth + 24
    readonly property bool has_focus: keys.has_focus
    readonly property bool focus_visible: keys.focus_visible

    signal clicked()

    // Gives it the keys, with the focus shown when VISIBLE.
    function take_focus(visible) {
        keys.take_focus()
        keys.focus_visible = visible
    }

    implicitWidth: minimum_width
    implicitHeight: 22

    readonly property color face_colour: {
        if (!enabled) return Look.dark ? "#1affffff" : "#0d000000"
        if (primary) return pointer.pressed ? SettingsParts.darker(Look.accent, 0.15) : Look.accent
        const over = Look.dark ? "#29ffffff" : "#1a000000"
        if (pointer.pressed) return SettingsParts.darker(over, 0.1)
        if (pointer.containsMouse) return over
        return Look.dark ? "#1affffff" : "#0d000000"
    }

    Rectangle {
        objectName: "face"
        width: Math.max(button.width, button.minimum_width)
        height: 22
        radius: 11
        color: button.face_colour
        Behavior on color {
            ColorAnimation { duration: Look.reduce_motion ? 0 : 100 }
        }
    }

    Text {
        id: label
        objectName: "label"
        width: Math.max(button.width, button.minimum_width)
        height: 22
        text: button.text
        textFormat: Text.PlainText
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: !button.enabled ? (Look.dark ? "#40ffffff" : "#40000000")
            : button.primary ? Look.accent_text : (Look.dark ? "#d9ffffff" : "#d9000000")
    }

    KeyPressArea {
        id: keys
        objectName: "keys"
        width: Math.max(button.width, button.minimum_width)
        height: 22
        onActivated: button.clicked()
        Accessible.role: Accessible.Button
        Accessible.name: button.text
        Accessible.description: button.description
        Accessible.onPressAction: if (button.enabled) button.clicked()
    }

    FocusHalo {
        width: Math.max(button.width, button.minimum_width)
        height: 22
        radius: 11
        shown: keys.show_focus
    }

    MouseArea {
        id: pointer
        width: Math.max(button.width, button.minimum_width)
        height: 22
        hoverEnabled: true
        onClicked: {
            keys.take_focus()
            button.clicked()
        }
    }
}
