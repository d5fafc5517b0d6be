import QtQuick
import Korvelin.App

// A centred row of key caps, the first `pressed_count` drawn pressed (until the stage's own key
// caps are there).
Item {
    id: caps

    property var keys: []
    property int pressed_count: 0

    height: 36

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        // qmllint disable unqualified
        Repeater {
            model: caps.keys
            Rectangle {
                required property int index
                required property string modelData
                readonly property bool down: index < caps.pressed_count  // qmllint disable unqualified
                width: Math.max(36, cap_text.implicitWidth + 20)
                height: 36
                radius: 7
                color: down ? Look.accent : Theme.dark ? "#3a3a3c" : "#ffffff"
                border.width: 1
                border.color: down ? Qt.darker(Look.accent, 1.2) : Theme.dark ? "#545458" : "#c6c6c8"
                Text {
                    id: cap_text
                    anchors.centerIn: parent
                    text: parent.modelData
                    font.pixelSize: 14
                    color: parent.down ? Look.accent_text : Theme.dark ? "#ffffff" : "#1d1d1f"
                }
            }
        }
        // qmllint enable unqualified
    }
}
