import QtQuick
import Korvelin.App

// One key cap of a demonstration's key row: a face over a darker lower edge; a pressed cap
// sinks onto its edge and takes the accent colour.
Item {
    id: cap
    objectName: "stage_key_cap"

    property string label: ""
    property bool pressed: false
    readonly property bool dark: Theme.dark

    implicitWidth: Math.max(label_text.implicitWidth + 18, 34)
    width: implicitWidth
    height: 36

    Rectangle {
        objectName: "key_edge"
        y: 2
        width: cap.width
        height: 34
        radius: 7
        color: cap.dark ? "#99000000" : "#4d000000"
    }
    Rectangle {
        objectName: "key_face"
        y: cap.pressed ? 2 : 0
        width: cap.width
        height: 34
        radius: 7
        border.width: 1
        border.color: cap.dark ? "#33ffffff" : "#26000000"
        color: cap.pressed ? Look.accent : cap.dark ? "#3a3a3c" : "#fbfbfd"

        Text {
            id: label_text
            anchors.centerIn: parent
            text: cap.label
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: cap.pressed ? Look.accent_text : cap.dark ? "white" : "#1d1d1f"
        }
    }
}
