import QtQuick
import Korvelin.App

// A small icon button of a list editor's bar, 26 × 22 px: plus, minus. A click, Space or
// Return and a screen reader's press raise `clicked`, each only while it is enabled.
Item {
    id: button
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string path: ""
    // For screen readers.
    property string label: ""

    readonly property bool has_focus: keys.has_focus
    readonly property bool focus_visible: keys.focus_visible

    signal clicked()

    // Gives it the keys, with the focus shown when VISIBLE.
    function take_focus(visible) {
        keys.take_focus()
        keys.focus_visible = visible
    }

    width: 26
    height: 22

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: !button.enabled ? "transparent"
            : pointer.pressed ? (Look.dark ? "#29ffffff" : "#1a000000")
            : pointer.containsMouse ? (Look.dark ? "#12ffffff" : "#0a000000") : "transparent"
    }

    SettingsPathIcon {
        x: 6
        y: 4
        width: 14
        height: 14
        path: button.path
        stroke_width: 1.4
        color: button.enabled ? (Look.dark ? "#d9ffffff" : "#d9000000") : (Look.dark ? "#40ffffff" : "#40000000")
    }

    KeyPressArea {
        id: keys
        objectName: "keys"
        anchors.fill: parent
        onActivated: button.clicked()
        Accessible.role: Accessible.Button
        Accessible.name: button.label
        Accessible.onPressAction: if (button.enabled) button.clicked()
    }

    FocusHalo {
        anchors.fill: parent
        radius: 6
        shown: keys.show_focus
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            keys.take_focus()
            button.clicked()
        }
    }
}
