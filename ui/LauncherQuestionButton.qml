import QtQuick
import Korvelin.App

// A button of the launcher question; the primary one wears the accent colour. Return on a
// focused button clicks it, as Space does.
PushButtonPart {
    id: button

    property bool primary: false

    font.pixelSize: 13
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    palette.button: primary ? DesktopPalette.accent : DesktopPalette.button
    palette.buttonText: primary ? DesktopPalette.accent_text : DesktopPalette.button_text
}
