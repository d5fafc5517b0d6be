// The smallest window the settings logic can open until the program's own settings window is
// there: it binds to the model, shows what the hot-key rows show in its title (so a test can
// read it from the X server) and starts the captures where it is clicked.
import QtQuick
import Korvelin.App

Window {
    id: root

    required property SettingsWindowModel settings

    width: 320
    height: 200
    title: "Einstellungen-Test|" + root.settings.hotkey_text + "|" + root.settings.hotkey_status + "|"
           + root.settings.mouse_hotkey_text + "|" + (root.settings.hotkey_capturing ? "fängt" : "")
           + (root.settings.mouse_capturing ? "Maus" : "")

    Rectangle {
        anchors.fill: parent
        color: "white"
    }
    // The left half starts the hot key's capture, the right half the mouse button's.
    MouseArea {
        x: 0
        y: 0
        width: root.width / 2
        height: root.height
        onClicked: root.settings.hotkey_capture()
    }
    MouseArea {
        x: root.width / 2
        y: 0
        width: root.width / 2
        height: root.height
        onClicked: root.settings.mouse_button_capture()
    }
}
