import QtQuick
import QtQuick.Layouts
import Korvelin.App

// Asks before a launcher that is neither executable nor installed is started. Made once and
// reused: the application sets the question's three inputs before each showing; the answers
// leave as the question's signals.
ProgramWindow {
    id: dialog
    objectName: "launcherQuestion"

    required property LauncherQuestionModel question

    readonly property int padding: 16

    title: Texts.launcher_question_title
    color: Look.dark ? "#1e1e1e" : "#f5f5f7"
    // Wide enough for the three answers side by side, which some languages make longer.
    readonly property int needed_width: Math.max(340, Math.ceil(buttons.implicitWidth + 2 * padding))
    minimumWidth: needed_width
    width: Math.max(460, needed_width)
    // The height follows the content at the window's current width; the limits move first, so
    // that the window manager never holds the window at an old, shorter height.
    readonly property real needed_height: Math.ceil(column.implicitHeight + 2 * padding)
    onNeeded_heightChanged: fit_height()
    Component.onCompleted: fit_height()
    function fit_height() {
        if (needed_height > maximumHeight) {
            maximumHeight = needed_height
            minimumHeight = needed_height
        } else {
            minimumHeight = needed_height
            maximumHeight = needed_height
        }
        height = needed_height
    }

    onClosing: dialog.question.close_requested()

    Connections {
        target: dialog.question
        function onCancel_focus_requested() { cancelButton.forceActiveFocus() }
    }

    Item {
        id: keys
        anchors.fill: parent
        // What a focused button leaves: Escape and Return cancel.
        Keys.onPressed: event => {
            if (event.text === "\u001b" || event.text === "\n" || event.key === Qt.Key_Escape
                    || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                dialog.question.cancel()
            }
        }

        ColumnLayout {
            id: column
            x: dialog.padding
            y: dialog.padding
            width: dialog.width - 2 * dialog.padding
            spacing: 10

            component QuestionText: Text {
                Layout.fillWidth: true
                // The launcher's name and command are shown as written, markup and all: drawn
                // as markup, a launcher could hide a part of its command.
                textFormat: Text.PlainText
                // A name of one long word breaks too instead of running past the edge.
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Look.dark ? "#f2f2f7" : "#1c1c1e"
                font.pixelSize: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            // The text functions are read beside a text property, so that they follow a change
            // of language while the question is open.
            QuestionText {
                objectName: "question"
                text: (Texts.cancel_label, Texts.text_launcher_question(dialog.question.launcher_name))
                font.weight: 600
                // The name stands isolated; a screen reader is given the words alone.
                Accessible.name: Texts.spoken(text)
            }
            QuestionText {
                objectName: "explanation"
                text: Texts.launcher_question_explanation
            }
            QuestionText {
                objectName: "command"
                text: (Texts.cancel_label, Texts.text_launcher_command(dialog.question.launcher_command))
                opacity: 0.7
            }
            Loader {
                objectName: "dropNote"
                Layout.fillWidth: true
                active: dialog.question.has_dropped_files
                visible: active
                sourceComponent: QuestionText {
                    objectName: "dropNoteText"
                    text: Texts.launcher_drop_note
                    opacity: 0.7
                }
            }
            RowLayout {
                id: buttons
                objectName: "buttons"
                Layout.fillWidth: true
                spacing: 8
                Item { Layout.fillWidth: true }
                LauncherQuestionButton {
                    id: cancelButton
                    objectName: "cancel"
                    primary: true
                    focus: true
                    text: Texts.cancel_label
                    onClicked: dialog.question.cancel()
                }
                LauncherQuestionButton {
                    objectName: "markTrusted"
                    text: Texts.mark_trusted_label
                    onClicked: dialog.question.mark_trusted()
                }
                LauncherQuestionButton {
                    objectName: "startAnyway"
                    text: Texts.start_anyway_label
                    onClicked: dialog.question.start_anyway()
                }
            }
        }
    }
}
