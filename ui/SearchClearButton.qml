import QtQuick
import QtQuick.Window
import Korvelin.App

// The search field's clear button: the cross in the accent colour while pointed at or pressed,
// its tooltip after the pointer rested on it, and a button for screen readers.
Item {
    id: button
    // The field's height, its device scale and the colour of its icons.
    property real cell_height: 0
    property real scale_factor: 1
    property color icon_colour: "transparent"
    objectName: "clear_button"
    width: 18
    height: cell_height

    signal clear_clicked()

    readonly property bool lit: area.containsMouse || area.pressed
    readonly property string label: SearchTexts.clear_label(UiContext.language)

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clear_clicked()

    MouseArea {
        id: area
        objectName: "clear_area"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onClicked: button.clear_clicked()
        onPositionChanged: if (!tip.visible) tip_wait.restart()
        onContainsMouseChanged: {
            tip.close()
            if (containsMouse) tip_wait.restart()
            else tip_wait.stop()
        }
    }
    Timer {
        id: tip_wait
        interval: 500
        onTriggered: tip.open_at(area.mouseX, area.mouseY + 8)
    }
    SearchClearTip {
        id: tip
        anchor: button
        text: button.label + " (Esc)"
    }
    SearchClearIcon {
        cell_height: button.cell_height
        scale_factor: button.scale_factor
        colour: button.lit ? Theme.accent : button.icon_colour
    }
}
