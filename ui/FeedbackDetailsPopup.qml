import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvelin.App

// What a feedback carries besides its message, over the feedback window with 12 px of it
// showing on every side: version, system, language and whether the log goes along, the log
// itself as it would be sent, and where it all goes. OK, Escape or a click beside it closes it.
Popup {
    id: popup
    objectName: "detailsPopup"

    required property FeedbackModel feedback
    // The window's size and background.
    property real windowWidth: 0
    property real windowHeight: 0
    property color windowColour: "transparent"

    readonly property bool dark: Look.dark
    readonly property color foreground: dark ? "#f2f2f7" : "#1c1c1e"
    readonly property color secondary: dark ? "#8cffffff" : "#99000000"
    readonly property color borderColour: dark ? "#26ffffff" : "#1f000000"
    readonly property bool hasLog: feedback.detailsLog !== ""

    x: 12
    y: 12
    width: Math.max(windowWidth - 24, 0)
    height: Math.max(windowHeight - 24, 0)
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    onOpened: okButton.forceActiveFocus()

    background: Item {
        RowShadow {
            radius: 10
            blur: 9
            colour: "#40000000"
            x: -reach
            y: -reach + 6
            width: popup.width + 2 * reach
            height: popup.height + 2 * reach
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: popup.windowColour
            border.width: 0.5
            border.color: popup.borderColour
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: popup.dark ? "#1e1e1e" : "#f5f5f7"
            border.width: 0.5
            border.color: popup.borderColour
        }
    }

    component FactRow: RowLayout {
        id: factRow
        property string label: ""
        property string value: ""
        readonly property color foreground: Look.dark ? "#f2f2f7" : "#1c1c1e"
        readonly property color secondary: Look.dark ? "#8cffffff" : "#99000000"
        Layout.fillWidth: true
        spacing: 12
        Text {
            objectName: "factLabel"
            Layout.preferredWidth: 96
            Layout.minimumWidth: 96
            Layout.maximumWidth: 96
            Layout.alignment: Qt.AlignTop
            text: factRow.label
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            color: factRow.secondary
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "factValue"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: factRow.value
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: factRow.foreground
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Item {
        anchors.fill: parent
        LayoutMirroring.enabled: Look.right_to_left
        LayoutMirroring.childrenInherit: true

        ColumnLayout {
            x: 16
            y: 16
            width: popup.width - 32
            height: popup.height - 32
            spacing: 10

            Text {
                objectName: "detailsTitle"
                Layout.fillWidth: true
                text: (Texts.cancel_label, Texts.feedback_label(11))
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: popup.foreground
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                FactRow {
                    objectName: "versionRow"
                    label: (Texts.cancel_label, Texts.feedback_label(20))
                    value: popup.feedback.detailsVersion
                }
                FactRow {
                    objectName: "systemRow"
                    label: (Texts.cancel_label, Texts.feedback_label(21))
                    value: popup.feedback.detailsSystem
                }
                FactRow {
                    objectName: "languageRow"
                    label: (Texts.cancel_label, Texts.feedback_label(22))
                    value: popup.feedback.detailsLanguage
                }
                FactRow {
                    objectName: "logRow"
                    label: (Texts.cancel_label, Texts.feedback_label(23))
                    value: (Texts.cancel_label, Texts.feedback_label(!popup.hasLog ? 26 : popup.feedback.attachLog ? 24 : 25))
                }
            }

            Text {
                objectName: "destinationNote"
                Layout.fillWidth: true
                text: popup.feedback.detailsDestination
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                color: popup.secondary
                font.pixelSize: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            ScrollView {
                objectName: "logScroll"
                visible: popup.hasLog
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 0
                Layout.preferredHeight: 0

                TextArea {
                    id: logView
                    objectName: "logView"
                    readOnly: true
                    selectByMouse: true
                    selectByKeyboard: true
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 11
                    text: popup.feedback.detailsLog
                    horizontalAlignment: TextEdit.AlignLeft
                    background: FieldFrame {
                        focused: logView.activeFocus
                    }
                    Accessible.role: Accessible.EditableText
                    Accessible.name: (Texts.cancel_label, Texts.feedback_label(23))
                    Accessible.readOnly: true
                    // The text role alone makes a screen reader call it editable.
                    Accessible.editable: false
                    EditMenu {
                        field: logView
                    }
                }
            }

            Text {
                objectName: "anonymisedNote"
                visible: popup.hasLog
                Layout.fillWidth: true
                text: (Texts.cancel_label, Texts.feedback_label(27))
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                color: popup.secondary
                font.pixelSize: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            // Keeps OK at the bottom while there is no log to show.
            Item {
                objectName: "logFiller"
                visible: !popup.hasLog
                Layout.fillHeight: true
                Layout.minimumHeight: 0
                Layout.preferredHeight: 0
            }

            LauncherQuestionButton {
                id: okButton
                objectName: "okButton"
                Layout.alignment: Qt.AlignRight
                primary: true
                text: (Texts.cancel_label, Texts.feedback_label(28))
                onClicked: popup.close()
            }
        }
    }
}
