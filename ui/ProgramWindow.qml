import QtQuick
import QtQuick.Window

// A top-level window of the program: its standard widgets draw with the desktop's palette and
// its content is mirrored while the interface language is written right to left.
Window {
    id: window

    default property alias content: body.data

    palette.window: desktopPalette.window
    palette.windowText: desktopPalette.window_text
    palette.base: desktopPalette.base
    palette.alternateBase: desktopPalette.alternate_base
    palette.text: desktopPalette.text
    palette.button: desktopPalette.button
    palette.buttonText: desktopPalette.button_text
    palette.mid: desktopPalette.mid
    palette.placeholderText: desktopPalette.placeholder_text
    palette.highlight: desktopPalette.accent
    palette.highlightedText: desktopPalette.accent_text

    Item {
        id: body
        anchors.fill: parent
        LayoutMirroring.enabled: look.right_to_left
        LayoutMirroring.childrenInherit: true
    }
}
