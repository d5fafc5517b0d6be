import QtQuick
import Korvelin
import Korvelin.App

// The question in the head's place before every rule of the chosen folder goes: the folder's
// location and rules on the left, Remove and Cancel at the end of the row. It carries no key,
// so nothing ever locks it. Asked from the list's remove button, it takes the keys on Cancel,
// so that a screen reader speaks the question; Escape cancels.
PageSection {
    id: confirm
    objectName: "rules_remove_confirm"

    required property SettingsWindowModel settings
    // The folder list whose remove button asked: it takes the keys back once answered.
    property FolderListEditor keys_home: null
    readonly property int row: settings.selected_rule_folder
    readonly property var folder: row >= 0 && row < settings.rule_folders.length ? settings.rule_folders[row] : null

    title: FolderRulesTexts.remove_question(folder ? folder.title : "")

    Component.onCompleted: {
        if (keys_home && keys_home.remove_has_focus) cancel_button.take_focus(keys_home.remove_focus_visible)
    }

    function cancel(had_keys, shown) {
        confirm.settings.confirm_remove = false
        if (had_keys && confirm.keys_home) confirm.keys_home.keys_to_remove_button(shown)
    }

    Keys.onEscapePressed: cancel(remove_button.has_focus || cancel_button.has_focus, true)

    LabelledControlRow {
        id: question
        objectName: "question_row"
        width: parent.width
        label: confirm.folder ? confirm.folder.detail : ""
        group_width: remove_button.implicitWidth + 6 + cancel_button.implicitWidth

        Row {
            y: Math.max(question.shown_group_height - 22, 0) / 2
            width: question.group_width
            spacing: 6
            layoutDirection: question.rtl ? Qt.RightToLeft : Qt.LeftToRight

            PushButton {
                id: remove_button
                objectName: "remove_rules"
                text: FolderRulesTexts.remove
                description: Texts.spoken(confirm.title)
                onClicked: {
                    const row = confirm.row
                    const home = has_focus ? confirm.keys_home : null
                    const shown = focus_visible
                    confirm.settings.confirm_remove = false
                    confirm.settings.remove_folder_rules(row)
                    // The question is gone and with it the button that held the keys.
                    if (home) home.keep_keys_after_removal(shown)
                }
            }
            PushButton {
                id: cancel_button
                objectName: "keep_rules"
                text: FolderRulesTexts.cancel
                description: Texts.spoken(confirm.title)
                onClicked: confirm.cancel(has_focus, focus_visible)
            }
        }
    }
}
