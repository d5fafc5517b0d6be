import QtQuick
import QtQuick.Layouts
import Korvelin.App

// Asks once whether the menu should look as it did in version 1. It decides nothing: the two
// answers and the close button leave through the view.
ProgramWindow {
    id: window
    objectName: "v1LookWindow"

    required property V1LookModel view

    readonly property int padding: 16

    title: "Korvelin"
    color: Look.dark ? "#1e1e1e" : "#f5f5f7"
    width: 520
    height: 220
    minimumWidth: 400
    minimumHeight: 180

    onClosing: window.view.window_closing()

    ColumnLayout {
        id: column
        x: window.padding
        y: window.padding
        width: window.width - 2 * window.padding
        height: window.height - 2 * window.padding
        spacing: 10

        component LookText: Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignTop
            color: Look.dark ? "#f2f2f7" : "#1c1c1e"
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        LookText {
            objectName: "question"
            text: (Texts.cancel_label, Texts.v1_label(12))
            font.weight: 600
        }
        LookText {
            objectName: "explanation"
            Layout.fillHeight: true
            text: (Texts.cancel_label, Texts.v1_label(13))
        }
        RowLayout {
            objectName: "buttons"
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            LauncherQuestionButton {
                objectName: "keepNewLook"
                text: (Texts.cancel_label, Texts.v1_label(14))
                onClicked: window.view.keep_new_look()
            }
            LauncherQuestionButton {
                objectName: "lookLikeV1"
                primary: true
                text: (Texts.cancel_label, Texts.v1_label(15))
                onClicked: window.view.look_like_v1()
            }
        }
    }
}
