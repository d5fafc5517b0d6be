import QtQuick
import Korvelin.App

// One line of text as a link of the feedback window: in the accent, lighter (dark look) or
// darker under the pointer. A click, Space or Return while it has the focus and a screen
// reader's press raise `activated`; Tab reaches it and draws its ring, a click leaves the
// keyboard where it was.
Item {
    id: link

    property string text: ""

    signal activated()

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    activeFocusOnTab: true

    Text {
        id: label
        objectName: "label"
        anchors.fill: parent
        text: link.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        verticalAlignment: Text.AlignVCenter
        color: !pointer.containsMouse ? Look.accent
            : Look.dark ? SettingsParts.lighter(Look.accent, 0.25) : SettingsParts.darker(Look.accent, 0.25)
    }

    Rectangle {
        objectName: "focusRing"
        x: -3
        width: link.width + 6
        height: link.height
        radius: 4
        color: "transparent"
        border.color: Look.accent
        border.width: link.activeFocus ? 2 : 0
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: link.activated()
    }

    Keys.onPressed: event => {
        if (event.text === " " || event.text === "\r" || event.text === "\n") {
            event.accepted = true
            if (!event.isAutoRepeat) link.activated()
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: link.activated()
}
