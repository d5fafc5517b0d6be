import QtQuick
import QtQuick.Layouts
import Korvelin.App

// The red notice at the top of the feedback window while a newer version is known: its message
// beside a button that updates, or restarts once an update is installed.
Rectangle {
    id: notice

    property string message: ""
    property string buttonText: ""
    property bool buttonEnabled: true

    signal buttonClicked()

    readonly property color red: Look.dark ? "#ff453a" : "#d70015"

    implicitHeight: Math.max(line.implicitHeight, button.implicitHeight, 20) + 16
    radius: 8
    color: Qt.rgba(red.r, red.g, red.b, 0.1)
    border.width: 1
    border.color: Qt.rgba(red.r, red.g, red.b, 0.4)

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Text {
            id: line
            objectName: "noticeMessage"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: notice.message
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            color: notice.red
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        LauncherQuestionButton {
            id: button
            objectName: "noticeButton"
            Layout.alignment: Qt.AlignVCenter
            text: notice.buttonText
            enabled: notice.buttonEnabled
            onClicked: notice.buttonClicked()
        }
    }
}
