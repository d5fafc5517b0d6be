import QtQuick
import QtQuick.Window
import QtQuick.Controls

// The program's root object. It stays hidden until the tray and the menus take it over.
Window {
    id: root
    objectName: "korvelinRoot"
    visible: false
    width: 320
    height: 200
    title: "Korvelin"
    color: "transparent"

    // The menu's scheme, as this window's own Theme sees it.
    readonly property bool schemeDark: theme.dark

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
        anchors.fill: parent
        LayoutMirroring.enabled: look.right_to_left
        LayoutMirroring.childrenInherit: true

        Label {
            anchors.centerIn: parent
            text: root.title
        }
    }
}
