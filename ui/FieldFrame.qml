import QtQuick
import Korvelin.App

// The frame of a multi-line text field, as the one-line fields of the program draw theirs: the
// base colour in a thin line, the accent and thicker while the field has the keyboard.
Rectangle {
    property bool focused: false

    implicitWidth: 200
    implicitHeight: 40
    color: DesktopPalette.base
    border.width: focused ? 2 : 1
    border.color: focused ? DesktopPalette.accent : DesktopPalette.mid
}
