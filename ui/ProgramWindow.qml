import QtQuick
import QtQuick.Window
import Korvelin.App

// A top-level window of the program: its standard widgets draw with the desktop's palette and
// its content is mirrored while the interface language is written right to left.
Window {
    id: window

    default property alias content: body.data

    palette.window: DesktopPalette.window
    palette.windowText: DesktopPalette.window_text
    palette.base: DesktopPalette.base
    palette.alternateBase: DesktopPalette.alternate_base
    palette.text: DesktopPalette.text
    palette.button: DesktopPalette.button
    palette.buttonText: DesktopPalette.button_text
    palette.mid: DesktopPalette.mid
    palette.placeholderText: DesktopPalette.placeholder_text
    palette.highlight: DesktopPalette.accent
    palette.highlightedText: DesktopPalette.accent_text

    Item {
        id: body
        anchors.fill: parent
        LayoutMirroring.enabled: Look.right_to_left
        LayoutMirroring.childrenInherit: true
    }
}
