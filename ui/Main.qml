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

    Label {
        anchors.centerIn: parent
        text: root.title
    }
}
