import QtQuick
import QtQuick.Window
import Korvelin.App

// The clear button's tooltip: a window of its own, so it may reach past the menu's edge.
Window {
    id: tip
    property Item anchor
    property string text: ""

    function open_at(x, y) {
        if (!anchor || !anchor.Window.window) return
        const p = anchor.mapToGlobal(x, y)
        tip.x = p.x
        tip.y = p.y
        tip.show()
    }
    function close() { tip.hide() }

    flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
    transientParent: anchor ? anchor.Window.window : null
    color: Theme.transparent_window ? "transparent" : Theme.background
    width: Math.ceil(label.implicitWidth) + 18
    height: Math.ceil(label.implicitHeight) + 12

    Rectangle {
        anchors.fill: parent
        radius: Theme.transparent_window ? 4 : 0
        color: Theme.background
        border.width: 1
        border.color: Theme.border
        Text {
            id: label
            objectName: "tip_text"
            x: 9
            y: 6
            text: tip.text
            font.pixelSize: 12
            color: Theme.text
            textFormat: Text.PlainText
        }
    }
}
