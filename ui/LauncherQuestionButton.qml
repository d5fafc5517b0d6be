import QtQuick
import QtQuick.Controls

// A button of the launcher question; the primary one wears the accent colour. Return on a
// focused button clicks it, as Space does.
PushButtonPart {
    id: button

    property bool primary: false

    font.family: "Helvetica Neue"
    font.pixelSize: 13
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    palette.button: primary ? desktopPalette.accent : desktopPalette.button
    palette.buttonText: primary ? desktopPalette.accent_text : desktopPalette.button_text
}
