import QtQuick
import Korvelin
import Korvelin.App

// The way back to the system's file manager beside "Choose program …", while a program of the
// user's is chosen.
Item {
    id: section

    property string description: ""
    readonly property bool has_focus: button.has_focus
    readonly property bool focus_visible: button.focus_visible

    signal reset_clicked()

    implicitWidth: button.implicitWidth
    implicitHeight: 22

    PushButton {
        id: button
        objectName: "file_manager_reset"
        y: Math.max(section.height - 22, 0) / 2
        width: Math.max(section.width, implicitWidth)
        height: 22
        text: InteractionTexts.reset
        description: section.description
        onClicked: section.reset_clicked()
    }
}
