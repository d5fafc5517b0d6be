import QtQuick
import QtQuick.Layouts
import Korvelin.App

// Asks whether dropped items are copied or moved into a folder, and what happens to names
// already taken there. Made once and reused: the application fills `body` before each showing
// and reads its conflict choice after Copy or Move.
ProgramWindow {
    id: dialog
    objectName: "copyMoveDialog"

    required property CopyMoveModel body

    readonly property int padding: 16
    readonly property bool rtl: Look.right_to_left
    readonly property color text_colour: Look.dark ? "#f2f2f7" : "#1c1c1e"
    // Start-aligned: the mirrored layout turns it to the right in right-to-left languages.
    readonly property int text_align: Text.AlignLeft

    title: (Texts.cancel_label, Texts.copy_move_label(0))
    color: Look.dark ? "#1e1e1e" : "#f5f5f7"
    minimumWidth: 340
    width: 420
    // The height follows the content at the window's current width; the limits move first, so
    // that the window manager never holds the window at the old height.
    readonly property real needed_height: Math.ceil(Math.max(column.implicitHeight + 2 * padding, 60))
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

    onClosing: dialog.body.close_requested()

    function default_answer() {
        if (dialog.body.move_default) dialog.body.move()
        else dialog.body.copy()
    }

    Connections {
        target: dialog.body
        function onFocus_requested() {
            if (dialog.body.move_default) moveButton.forceActiveFocus()
            else copyButton.forceActiveFocus()
        }
    }

    // A name longer than a line is broken inside it rather than cut at the dialog's edge. The
    // names are those of the user's files and folders: shown as written, never read as markup.
    component NoteText: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Look.dark ? "#f2f2f7" : "#1c1c1e"
        opacity: 0.7
        font.pixelSize: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: Texts.spoken(text)
    }

    Item {
        id: keys
        anchors.fill: parent
        focus: true
        // What a focused part leaves: Escape cancels, Return gives the default answer.
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Escape) {
                event.accepted = true
                dialog.body.cancel()
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                dialog.default_answer()
            }
        }

        ColumnLayout {
            id: column
            x: dialog.padding
            y: (dialog.height - height) / 2
            width: dialog.width - 2 * dialog.padding
            spacing: 10
            LayoutMirroring.enabled: dialog.rtl
            LayoutMirroring.childrenInherit: true

            Text {
                objectName: "question"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: dialog.text_align
                color: dialog.text_colour
                font.pixelSize: 13
                font.weight: 600
                text: (Texts.cancel_label, Texts.text_copy_move_question(dialog.body.item_name, dialog.body.item_count,
                                                                        dialog.body.target_name))
                Accessible.role: Accessible.StaticText
                Accessible.name: Texts.spoken(text)
            }
            NoteText {
                objectName: "sourceLine"
                visible: dialog.body.source_name !== ""
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                text: (Texts.cancel_label, Texts.text_copy_move_source(dialog.body.source_name))
            }
            NoteText {
                objectName: "sameContentNote"
                visible: dialog.body.same_content_count > 0
                text: (Texts.cancel_label, Texts.text_same_content_note(dialog.body.item_name,
                                                                       dialog.body.same_content_count))
            }
            ColumnLayout {
                objectName: "conflictRow"
                Layout.fillWidth: true
                visible: dialog.body.conflict_count > 0
                spacing: 10

                Text {
                    objectName: "alreadyThere"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: dialog.text_align
                    color: "#ff9f0a"
                    font.pixelSize: 13
                    text: (Texts.cancel_label, Texts.text_already_there(dialog.body.item_name,
                                                                        dialog.body.conflict_count))
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Texts.spoken(text)
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    LayoutMirroring.enabled: dialog.rtl
                    LayoutMirroring.childrenInherit: true
                    Text {
                        id: choiceLabel
                        objectName: "sameNameLabel"
                        Layout.alignment: Qt.AlignVCenter
                        color: dialog.text_colour
                        opacity: 0.7
                        font.pixelSize: 13
                        text: (Texts.cancel_label, Texts.copy_move_label(4))
                        Accessible.role: Accessible.StaticText
                        Accessible.name: Texts.spoken(text)
                    }
                    ChoiceBox {
                        id: choice
                        objectName: "conflictChoice"
                        Layout.fillWidth: true
                        Layout.minimumWidth: Math.max(implicitWidth, 160)
                        Layout.preferredHeight: Math.max(implicitHeight, 22)
                        font.pixelSize: 13
                        model: (Texts.cancel_label, [Texts.copy_move_label(5),
                                Texts.copy_move_label(dialog.body.all_conflicts_folders ? 6 : 7),
                                Texts.copy_move_label(8)])
                        // Two ways: the application resets the choice for each question.
                        Component.onCompleted: currentIndex = dialog.body.conflict_choice
                        onCurrentIndexChanged: if (currentIndex >= 0) dialog.body.conflict_choice = currentIndex
                        Connections {
                            target: dialog.body
                            function onConflict_choice_changed() { choice.currentIndex = dialog.body.conflict_choice }
                            function onGoing() { choice.model = [] }
                        }
                        // The toolkit's list takes Return and does nothing with it while closed:
                        // the dialog is answered with the choice made.
                        Keys.onReturnPressed: event => choice.answer_on(event)
                        Keys.onEnterPressed: event => choice.answer_on(event)
                        function answer_on(event) {
                            event.accepted = !choice.popup.visible
                            if (event.accepted) dialog.default_answer()
                        }
                        Accessible.role: Accessible.ComboBox
                        Accessible.name: choiceLabel.text
                    }
                }
                NoteText {
                    objectName: "folderMergeNote"
                    visible: dialog.body.has_folder_conflict && !dialog.body.all_conflicts_folders
                             && dialog.body.conflict_choice === 1
                    text: (Texts.cancel_label, Texts.copy_move_label(9))
                }
            }
            RowLayout {
                objectName: "buttons"
                Layout.fillWidth: true
                spacing: 8
                LayoutMirroring.enabled: dialog.rtl
                LayoutMirroring.childrenInherit: true
                Item { Layout.fillWidth: true }
                LauncherQuestionButton {
                    objectName: "cancel"
                    text: (Texts.cancel_label, Texts.copy_move_label(1))
                    onClicked: dialog.body.cancel()
                }
                LauncherQuestionButton {
                    id: copyButton
                    objectName: "copy"
                    primary: !dialog.body.move_default
                    text: (Texts.cancel_label, Texts.copy_move_label(2))
                    onClicked: dialog.body.copy()
                }
                LauncherQuestionButton {
                    id: moveButton
                    objectName: "move"
                    primary: dialog.body.move_default
                    text: (Texts.cancel_label, Texts.copy_move_label(3))
                    onClicked: dialog.body.move()
                }
            }
        }
    }
}
