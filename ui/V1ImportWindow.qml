pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Korvelin.App

// Offers to take over the settings of version 1: the files found (or the question whether the
// user had version 1), and after an import what did not come along, the folders not found
// here and the file manager the file would have the program start. It decides nothing: its
// buttons and keys leave through the view, which fills it.
ProgramWindow {
    id: window
    objectName: "v1ImportWindow"

    required property V1ImportModel view

    readonly property int padding: 16
    readonly property bool has_files: window.view.found_count > 0
    readonly property bool showing_result: window.view.showing_result
    readonly property color text_colour: Look.dark ? "#f2f2f7" : "#1c1c1e"

    title: "Korvelin"
    color: Look.dark ? "#1e1e1e" : "#f5f5f7"
    width: 560
    height: 340
    minimumWidth: 420
    minimumHeight: 220

    onClosing: window.view.window_closing()

    component WindowText: Text {
        Layout.fillWidth: true
        // Folders, notes and commands come from the chosen file: never read as markup.
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignTop
        color: window.text_colour
        font.pixelSize: 13
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Item {
        id: keys
        objectName: "v1ImportKeys"
        anchors.fill: parent
        focus: true
        activeFocusOnTab: true
        // Escape goes back from a result and closes a question, wherever the focus is.
        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Escape && event.text !== "\u001b") return
            event.accepted = true
            if (window.showing_result) window.view.decline()
            else window.view.request_close()
        }
        MouseArea {
            anchors.fill: parent
            onPressed: mouse => {
                keys.forceActiveFocus()
                mouse.accepted = false
            }
        }

        ColumnLayout {
            id: column
            x: window.padding
            y: window.padding
            width: window.width - 2 * window.padding
            height: window.height - 2 * window.padding
            spacing: 10

            WindowText {
                objectName: "heading"
                font.weight: 600
                text: (Texts.cancel_label,
                       window.view.missing_folders !== "" ? Texts.v1_label(2)
                       : window.view.import_notes !== "" ? Texts.v1_label(3)
                       : window.view.file_manager !== "" ? Texts.v1_label(11)
                       : window.has_files ? Texts.v1_label(0) : Texts.v1_label(1))
            }
            WindowText {
                objectName: "missingFolders"
                visible: window.view.missing_folders !== ""
                Layout.fillHeight: window.view.import_notes === "" && window.view.file_manager === ""
                text: window.view.missing_folders
                onVisibleChanged: if (visible) keys.forceActiveFocus()
            }
            WindowText {
                objectName: "notesHeading"
                visible: window.view.missing_folders !== "" && window.view.import_notes !== ""
                font.weight: 600
                text: (Texts.cancel_label, Texts.v1_label(3))
            }
            WindowText {
                objectName: "importNotes"
                visible: window.view.import_notes !== ""
                Layout.fillHeight: window.view.file_manager === ""
                text: window.view.import_notes
                onVisibleChanged: if (visible) keys.forceActiveFocus()
            }
            WindowText {
                objectName: "fileManagerHeading"
                visible: window.view.file_manager !== ""
                         && (window.view.missing_folders !== "" || window.view.import_notes !== "")
                font.weight: 600
                text: (Texts.cancel_label, Texts.v1_label(11))
            }
            WindowText {
                objectName: "fileManager"
                visible: window.view.file_manager !== ""
                Layout.fillHeight: true
                text: window.view.file_manager
                font.family: "monospace"
                onVisibleChanged: if (visible) keys.forceActiveFocus()
            }
            // Made anew for each question face, gone while a result shows.
            Repeater {
                objectName: "fileListCell"
                model: !window.showing_result && window.has_files ? 1 : 0
                delegate: V1FileList {
                    view: window.view
                }
            }
            V1ListSpacer {
                objectName: "listSpacer"
                visible: !window.showing_result && !window.has_files
            }
            RowLayout {
                objectName: "buttons"
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "message"
                    Layout.fillWidth: true
                    text: window.view.error_text
                    // A refusal quotes what the file holds.
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                    color: window.text_colour
                    font.pixelSize: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                LauncherQuestionButton {
                    objectName: "decline"
                    text: (Texts.cancel_label,
                           window.showing_result ? Texts.v1_label(4)
                           : window.has_files ? Texts.v1_label(5) : Texts.v1_label(6))
                    onClicked: window.view.decline()
                }
                LauncherQuestionButton {
                    objectName: "chooseFile"
                    visible: !window.showing_result
                    primary: !window.has_files
                    text: (Texts.cancel_label, window.has_files ? Texts.v1_label(7) : Texts.v1_label(8))
                    onClicked: window.view.choose_file()
                }
                LauncherQuestionButton {
                    objectName: "chooseMenuFolder"
                    visible: window.view.offer_menu_folder
                    text: (Texts.cancel_label, Texts.v1_label(9))
                    onClicked: window.view.choose_menu_folder()
                }
                LauncherQuestionButton {
                    objectName: "import"
                    visible: window.showing_result || window.has_files
                    primary: true
                    text: (Texts.cancel_label, Texts.v1_label(10))
                    onClicked: window.view.accept()
                }
            }
        }
    }
}
