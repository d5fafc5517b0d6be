import QtQuick
import Korvelin.App

// The box that shows a hot key or mouse button, and while the settings window captures one
// the prompt in the accent. It captures nothing itself: a click, Space or Return or a screen
// reader's press raises `activated`, and the window starts or stops its capture.
Item {
    id: picker
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // The shortcut's name, for screen readers.
    property string label: ""
    property string prompt: SettingsTexts.press_shortcut
    property bool capturing: false
    property string value_text: ""
    readonly property string shown_text: capturing ? prompt : value_text

    signal activated()

    // Gives it the keys, with the focus shown when VISIBLE.
    function take_focus(visible) {
        keys.take_focus()
        keys.focus_visible = visible
    }

    width: 140
    height: 22
    implicitWidth: 140
    implicitHeight: 22

    Rectangle {
        objectName: "box"
        anchors.fill: parent
        radius: 7
        color: picker.capturing ? Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, Look.dark ? 0.15 : 0.08)
            : (Look.dark ? "#1affffff" : "#0d000000")
        border.width: picker.capturing ? 2 : 0
        border.color: Look.accent
    }

    FontMetrics {
        id: metrics
        font.pixelSize: picker.capturing ? 12 : 13
        font.weight: picker.capturing ? Font.Normal : Font.Medium
    }

    Text {
        objectName: "text"
        anchors.centerIn: parent
        // A shortcut of many modifiers or a long prompt is made smaller, then cut in the middle, to
        // stay in the box with its key: at its own size it ran over the button beside it.
        readonly property real room: picker.width - 12
        readonly property real full_width: metrics.advanceWidth(picker.shown_text)
        width: room
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideMiddle
        text: picker.shown_text
        textFormat: Text.PlainText
        font.pixelSize: full_width <= room ? metrics.font.pixelSize
            : Math.max(9, Math.floor(metrics.font.pixelSize * room / full_width))
        font.weight: metrics.font.weight
        color: picker.capturing ? Look.accent : (Look.dark ? "#d9ffffff" : "#d9000000")
    }

    KeyPressArea {
        id: keys
        objectName: "keys"
        anchors.fill: parent
        onActivated: picker.activated()
        Accessible.role: Accessible.Button
        Accessible.name: picker.label + ": " + picker.shown_text
        Accessible.onPressAction: if (picker.enabled) picker.activated()
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            keys.take_focus()
            picker.activated()
        }
    }

    FocusHalo {
        anchors.fill: parent
        radius: 7
        shown: keys.show_focus && !picker.capturing
    }
}
