import QtQuick
import Korvelin.App

// The round button that plays the demonstration again once it has ended.
Item {
    id: button
    objectName: "stage_replay_button"

    readonly property bool dark: Theme.dark
    readonly property bool hovered: area.containsMouse

    signal clicked()

    width: 26
    height: 26
    Accessible.role: Accessible.Button
    Accessible.name: "↻"
    Accessible.onPressAction: button.clicked()

    Rectangle {
        anchors.fill: parent
        radius: 13
        color: button.hovered ? Look.accent : button.dark ? Qt.rgba(0, 0, 0, 166 / 255) : Qt.rgba(1, 1, 1, 217 / 255)
    }
    Text {
        anchors.centerIn: parent
        text: "↻"
        font.pixelSize: 15
        color: button.hovered ? Look.accent_text : button.dark ? "white" : "black"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
