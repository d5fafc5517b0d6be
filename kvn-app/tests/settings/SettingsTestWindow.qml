// The smallest window the settings logic can open until the program's own settings window is
// there: it binds to the model, shows what the hot-key rows and the app icon show in its title
// (so a test reads it from the X server) and, by thirds, starts the hot key's capture, the mouse
// button's capture and the app icon's file chooser where it is clicked; one picture and one element read out.
import QtQuick
import Korvelin.App

Window {
    id: root

    required property SettingsWindowModel settings

    width: 360
    height: 200
    title: "Einstellungen-Test|" + root.settings.hotkey_text + "|" + root.settings.hotkey_status + "|"
           + root.settings.mouse_hotkey_text + "|" + (root.settings.hotkey_capturing ? "capturing" : "")
           + (root.settings.mouse_capturing ? "mouse" : "") + "|icon " + root.settings.app_icon_choice
           + (root.settings.app_icon_loaded ? " shown" : "")

    Rectangle {
        anchors.fill: parent
        color: "white"
    }
    MouseArea {
        x: 0
        y: 0
        width: root.width / 3
        height: root.height
        onClicked: root.settings.hotkey_capture()
    }
    MouseArea {
        x: root.width / 3
        y: 0
        width: root.width / 3
        height: root.height
        onClicked: root.settings.mouse_button_capture()
    }
    MouseArea {
        x: 2 * root.width / 3
        y: 0
        width: root.width / 3
        height: root.height
        onClicked: root.settings.pick_app_icon()
    }
    Item {
        // A class of the markup's own, read out.
        property bool spoken: true
        Accessible.role: Accessible.StaticText
        Accessible.name: "Einstellungen-Test"
    }
    Image {
        objectName: "picture"
        width: 14
        height: 14
        source: RowPictures.path_source("M 2 2 L 12 12", "black", 1.5, "transparent")
    }
}
