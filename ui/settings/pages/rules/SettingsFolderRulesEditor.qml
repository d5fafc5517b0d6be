import QtQuick
import Korvelin
import Korvelin.App

// The rules editor of the folder chosen on the Folder rules page: a column of the parts that
// exist for the model's state, from the top, 10 px apart. The remove question stands alone;
// otherwise the head with its tabs and the sections of the chosen tab. A part that does not
// exist takes neither room nor a gap, and each is made anew when its condition holds again.
Item {
    id: editor
    objectName: "rules_editor"
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    // The page's folder list, handed to the remove question.
    property FolderListEditor list_editor: null
    readonly property bool asking: settings.confirm_remove
    readonly property int tab: settings.rules_tab
    readonly property bool menu_known: settings.separate_menu && settings.rules_menu_index >= 0
        && settings.rules_menu_index < settings.other_root_rows.length
    readonly property bool override_chosen: settings.selected_override >= 0
        && settings.selected_override < settings.override_rows.length

    implicitHeight: parts.implicitHeight

    // The parts' components reach the editor through the file's scope.
    // qmllint disable unqualified
    Column {
        id: parts
        width: Math.max(0, editor.width)
        spacing: 10

        RulesEditorPart {
            objectName: "remove_confirm_part"
            width: parts.width
            shown: editor.asking
            sourceComponent: Component {
                RulesRemoveConfirm {
                    settings: editor.settings
                    keys_home: editor.list_editor
                }
            }
        }
        RulesEditorPart {
            objectName: "head_part"
            width: parts.width
            shown: !editor.asking
            sourceComponent: Component {
                RulesEditorHead { settings: editor.settings }
            }
        }
        RulesEditorPart {
            objectName: "menu_tab_part"
            width: parts.width
            shown: !editor.asking && editor.tab === 0 && editor.menu_known
            sourceComponent: Component {
                RulesMenuTab { settings: editor.settings }
            }
        }
        RulesEditorPart {
            objectName: "filter_section_part"
            width: parts.width
            shown: !editor.asking && editor.tab === 1
            sourceComponent: Component {
                RulesFilterSection { settings: editor.settings }
            }
        }
        RulesEditorPart {
            objectName: "appearance_section_part"
            width: parts.width
            shown: !editor.asking && editor.tab === 2
            sourceComponent: Component {
                RulesAppearanceSection { settings: editor.settings }
            }
        }
        RulesEditorPart {
            objectName: "search_section_part"
            width: parts.width
            shown: !editor.asking && editor.tab === 1
            sourceComponent: Component {
                RulesSearchSection { settings: editor.settings }
            }
        }
        RulesEditorPart {
            objectName: "names_section_part"
            width: parts.width
            shown: !editor.asking && editor.tab === 3
            sourceComponent: Component {
                RulesNamesSection { settings: editor.settings }
            }
        }
        RulesEditorPart {
            objectName: "override_editor_part"
            width: parts.width
            shown: !editor.asking && editor.tab === 3 && editor.override_chosen
            sourceComponent: Component {
                RulesEntryOverrideEditor { settings: editor.settings }
            }
        }
        RulesEditorPart {
            objectName: "custom_order_section_part"
            width: parts.width
            shown: !editor.asking && editor.tab === 2 && editor.settings.custom_order_present
            sourceComponent: Component {
                RulesCustomOrderSection { settings: editor.settings }
            }
        }
    }
    // qmllint enable unqualified
}
