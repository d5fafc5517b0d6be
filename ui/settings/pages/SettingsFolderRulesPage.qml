import QtQuick
import Korvelin
import Korvelin.App

// The Folder rules page: every folder with rules of its own, once, and below it the rules
// editor of the chosen one. It keeps nothing of its own: the list, the selection, the tab and
// the remove question live in the model, so the page made again shows the same state.
Item {
    id: page
    objectName: "folder_rules_page"
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    property string title: ""
    readonly property int row_count: settings.rule_folders.length
    readonly property bool editor_shown: settings.selected_rule_folder >= 0 && settings.selected_rule_folder < row_count
    // The chosen row is kept in sight from the page's start on, however it is chosen.
    property bool watching: false

    Component.onCompleted: watching = true

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: page.width
        spacing: 10

        // Folder rules are no setting of one menu: the list is locked while another menu is
        // edited or the policy pins them, the editor below keeps its own locks.
        PageSection {
            id: list_section
            objectName: "rules_list_section"
            width: column.width
            title: FolderRulesTexts.folder_rules
            key: "folder_filter"
            note: FolderRulesTexts.folder_rules_hint
            card: false

            FolderListEditor {
                id: folder_list
                objectName: "rule_folders"
                width: parent.width
                visible_rows: 4
                rows: page.settings.rule_folders
                heading: FolderRulesTexts.folder_rules
                empty_text: FolderRulesTexts.no_folder_rules
                extra_button_text: page.settings.any_menu_apps ? "" : FolderRulesTexts.add_programs_menu
                onAdd_clicked: page.settings.pick_rules_folder()
                onAdd_extra: page.settings.add_programs_menu()
                onRow_chosen: index => {
                    page.settings.confirm_remove = false
                    page.settings.folder_rules_opened(index)
                }
                // Nothing goes before the question below is answered.
                onRemove: page.settings.confirm_remove = true
                onSelected_indexChanged: {
                    page.settings.selected_rule_folder = selected_index
                    if (page.watching) folder_list.scroll_row_into_view(selected_index)
                }
                Binding {
                    target: folder_list
                    property: "selected_index"
                    value: page.settings.selected_rule_folder
                }
            }
        }

        Loader {
            objectName: "rules_editor_place"
            active: page.editor_shown
            visible: active
            width: column.width
            height: item ? (item as Item).implicitHeight : 0
            // qmllint disable unqualified
            sourceComponent: SettingsFolderRulesEditor {
                settings: page.settings
                list_editor: folder_list
            }
            // qmllint enable unqualified
        }
    }
}
