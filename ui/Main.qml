import QtQuick
import QtQuick.Controls
import Korvelin.App

// The program's root object. It stays hidden until the tray and the menus take it over.
ProgramWindow {
    id: root
    objectName: "korvelinRoot"
    visible: false
    width: 320
    height: 200
    title: "Korvelin"
    color: "transparent"

    // The menu's scheme, as this window's own Theme sees it.
    readonly property bool schemeDark: Theme.dark

    Label {
        anchors.centerIn: parent
        text: root.title
        textFormat: Text.PlainText
    }
}
