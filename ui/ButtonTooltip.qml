import QtQuick
import QtQuick.Window
import Korvelin.App

// A hover tooltip as a window of its own, so it may reach beyond the menu window's edge.
Window {
    id: tip

    property alias label: frame.label
    property alias key_hint: frame.key_hint
    property alias with_modifier: frame.with_modifier
    readonly property alias frame: frame

    flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
    color: Theme.transparent_window ? "transparent" : DesktopPalette.window
    width: Math.max(frame.preferred_width, 18)
    height: Math.max(frame.preferred_height, 12)

    Rectangle {
        anchors.fill: parent
        color: DesktopPalette.window
        border.width: 1
        border.color: DesktopPalette.mid
        radius: Theme.transparent_window ? 4 : 0
        PopupFrame {
            id: frame
            anchors.fill: parent
        }
    }
}
