import QtQuick
import QtQuick.Window
import Korvelin.App

// The tooltip of the link save dialog: a bubble of its own window, at most 400 px wide; a long
// text wraps at any character and makes it taller.
Window {
    id: tip

    property string text: ""

    flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    readonly property real text_width: Math.min(measure.advanceWidth, 400 - 14)
    width: Math.max(Math.ceil(text_width + 14), 18)
    height: Math.max(Math.ceil(label.implicitHeight + 6), 12)

    TextMetrics {
        id: measure
        font: label.font
        text: tip.text
    }
    Rectangle {
        anchors.fill: parent
        radius: 4
        border.width: 1
        color: Look.dark ? "#2c2c2e" : "#f9f9f9"
        border.color: Look.dark ? "#48484a" : "#d1d1d6"
        Text {
            id: label
            x: 7
            y: 3
            width: tip.text_width + 1
            // It shows the whole address, as pasted: never read as markup.
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font.pixelSize: 11
            color: Look.dark ? "#f2f2f7" : "#1c1c1e"
            text: tip.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
