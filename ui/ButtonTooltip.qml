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
    // A native window made without an alpha channel shows transparent space black: it stays
    // opaque until closed when a compositor comes after it was made.
    property bool made_with_alpha: Theme.transparent_window
    readonly property bool see_through: Theme.transparent_window && made_with_alpha
    onVisibleChanged: if (visible) made_with_alpha = made_with_alpha
    color: see_through ? "transparent" : DesktopPalette.window
    width: Math.max(frame.preferred_width, 18)
    height: Math.max(frame.preferred_height, 12)

    Rectangle {
        anchors.fill: parent
        color: DesktopPalette.window
        border.width: 1
        border.color: DesktopPalette.mid
        radius: tip.see_through ? 4 : 0
        PopupFrame {
            id: frame
            anchors.fill: parent
        }
    }
}
