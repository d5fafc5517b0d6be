import QtQuick
import QtQuick.Layouts
import Korvelin

// A small window made of the shared building blocks, for the screen-reader check. What the
// user's actions reach is written to the log, one line each.
ProgramWindow {
    visible: true
    width: 420
    height: 320
    title: "Bausteine"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8

        PushButtonPart {
            text: "Speichern"
            onClicked: console.info("pressed Speichern")
        }
        PushButtonPart {
            text: "Ersetzen"
            enabled: false
            onClicked: console.info("pressed Ersetzen")
        }
        CaptionButton {
            text: "Entfernen"
            onClicked: console.info("pressed Entfernen")
        }
        SwitchRow {
            Layout.fillWidth: true
            title: "Abgerundete Ecken"
            onToggled: checked => console.info("toggled " + checked)
        }
        SliderRow {
            Layout.fillWidth: true
            title: "Transparenz"
            from: 0
            to: 100
            stepSize: 5
            value: 70
            valueText: Math.round(value) + " %"
            onMoved: value => console.info("moved " + Math.round(value))
        }
        TextPart {
            text: "Ordner antwortet nicht"
        }
        ChoiceRow {
            Layout.fillWidth: true
            title: "Stil"
            model: ["Karten", "Glas"]
        }
        ActionArea {
            Layout.preferredWidth: 120
            Layout.preferredHeight: 22
            accessibleRole: Accessible.ListItem
            accessibleName: "Dokumente"
            onActivated: console.info("activated Dokumente")
        }
    }
}
