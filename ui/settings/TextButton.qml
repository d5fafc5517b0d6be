import QtQuick
import Korvelin.App

// A link-style button: text in the accent without a frame, darker (lighter in the dark look)
// under the pointer. Always enabled; a click, Space or Return and a screen reader's press
// raise `clicked`.
Item {
    id: button
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string text: ""
    // 0 keeps the window's default size.
    property real font_size: 0
    property int vertical_alignment: Text.AlignVCenter
    property string accessible_name: text
    property string accessible_description: ""

    signal clicked()

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Text {
        id: label
        objectName: "label"
        anchors.fill: parent
        text: button.text
        textFormat: Text.PlainText
        verticalAlignment: button.vertical_alignment
        elide: Text.ElideRight
        color: !pointer.containsMouse ? Look.accent
            : Look.dark ? SettingsParts.lighter(Look.accent, 0.25) : SettingsParts.darker(Look.accent, 0.25)
        Binding on font.pixelSize {
            when: button.font_size > 0
            value: button.font_size
        }
    }

    KeyPressArea {
        id: keys
        objectName: "keys"
        anchors.fill: parent
        onActivated: button.clicked()
        Accessible.role: Accessible.Button
        Accessible.name: button.accessible_name
        Accessible.description: button.accessible_description
        Accessible.onPressAction: button.clicked()
    }

    FocusHalo {
        anchors.fill: parent
        radius: 3
        shown: keys.show_focus
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            keys.take_focus()
            button.clicked()
        }
    }
}
