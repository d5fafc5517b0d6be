import QtQuick
import QtQuick.Controls.Fusion.impl
import Korvelin.App

// A button of the launcher question; the primary one wears the accent colour. Return on a
// focused button clicks it, as Space does.
PushButtonPart {
    id: button

    property bool primary: false
    readonly property bool accented: primary && enabled

    font.pixelSize: 13
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    palette.button: accented ? DesktopPalette.accent : DesktopPalette.button
    palette.buttonText: accented ? DesktopPalette.accent_text : DesktopPalette.button_text

    // The style lightens its buttons toward the top and under the pointer, which leaves a
    // light caption on the accent unreadable; the accented button keeps a flat fill that its
    // caption reads on, only darker while held down.
    background: Item {
        implicitWidth: 80
        implicitHeight: 24
        ButtonPanel {
            anchors.fill: parent
            control: button
            visible: !button.accented
        }
        Rectangle {
            anchors.fill: parent
            visible: button.accented
            radius: 2
            color: DesktopPalette.under_accent_text(button.down ? Qt.darker(DesktopPalette.accent, 1.15)
                                                                : DesktopPalette.accent)
            border.width: button.visualFocus ? 2 : 1
            border.color: Qt.darker(color, button.visualFocus ? 1.6 : 1.25)
        }
    }
}
