import QtQuick
import Korvelin
import Korvelin.App

// The Menu tab of a folder that is a menu of its own: the menu's name, its icon (with the
// custom picture), its own tray icon, its shortcut and the way to its own settings. The whole
// tab carries `other_roots`: pinned by the policy it is dimmed and refuses pointer, keys and
// screen readers alike. A rejected shortcut says why in the footer.
PageSection {
    id: tab
    objectName: "rules_menu_tab"

    required property SettingsWindowModel settings
    readonly property int menu_index: settings.rules_menu_index
    readonly property var menu_row: menu_index >= 0 && menu_index < settings.other_root_rows.length
        ? settings.other_root_rows[menu_index] : null
    readonly property bool rtl: Look.right_to_left

    key: "other_roots"
    first_line: settings.captured_hotkey_text

    SettingTextField {
        id: name_field
        objectName: "menu_name"
        width: parent.width
        height: implicitHeight
        label: FolderRulesTexts.name
        note: FolderRulesTexts.name_hint
        placeholder: tab.menu_row ? tab.menu_row.folder_name : ""
        onTextChanged: tab.settings.menu_name = text
        onCommitted: tab.settings.menu_name_edited()
        Binding {
            target: name_field
            property: "text"
            value: tab.settings.menu_name
        }
    }

    SettingChoice {
        id: icon_choice
        objectName: "menu_icon"
        width: parent.width
        height: implicitHeight
        label: FolderRulesTexts.icon
        description: FolderRulesTexts.icon_hint
        model: FolderRulesTexts.icon_choices
        onSelected: index => {
            tab.settings.menu_icon_kind = index
            tab.settings.menu_icon_chosen(index)
        }
        Binding {
            target: icon_choice
            property: "selected_index"
            value: tab.settings.menu_icon_kind
        }
    }

    Loader {
        objectName: "menu_icon_chooser"
        active: tab.settings.menu_icon_kind === 2
        visible: active
        width: parent.width
        height: item ? (item as Item).implicitHeight : 0
        // qmllint disable unqualified
        sourceComponent: RulesMenuIconChooser {
            settings: tab.settings
        }
        // qmllint enable unqualified
    }

    SettingToggle {
        id: tray_switch
        objectName: "menu_tray_icon"
        width: parent.width
        height: Math.max(22, implicitHeight)
        label: FolderRulesTexts.tray_icon
        description: FolderRulesTexts.tray_icon_hint
        onToggled: {
            tab.settings.menu_tray_icon = checked
            tab.settings.menu_tray_icon_toggled()
        }
        Binding {
            target: tray_switch
            property: "checked"
            value: tab.settings.menu_tray_icon
        }
    }

    LabelledControlRow {
        id: shortcut_row
        objectName: "menu_shortcut"
        width: parent.width
        label: FolderRulesTexts.shortcut
        note: FolderRulesTexts.shortcut_hint
        group_width: 140 + 6 + remove_button.implicitWidth

        Row {
            y: Math.max(shortcut_row.shown_group_height - 22, 0) / 2
            width: shortcut_row.group_width
            spacing: 6
            layoutDirection: tab.rtl ? Qt.RightToLeft : Qt.LeftToRight

            ShortcutPicker {
                id: menu_picker
                objectName: "menu_hotkey"
                label: FolderRulesTexts.shortcut
                value_text: tab.settings.menu_hotkey_text !== "" ? tab.settings.menu_hotkey_text : FolderRulesTexts.no_shortcut
                capturing: tab.settings.menu_hotkey_capturing
                onActivated: tab.settings.menu_hotkey_capture()
            }
            PushButton {
                id: remove_button
                objectName: "menu_hotkey_remove"
                text: FolderRulesTexts.remove
                description: shortcut_row.label
                enabled: tab.settings.menu_hotkey_text !== ""
                onClicked: {
                    const had_keys = has_focus
                    const shown = focus_visible
                    tab.settings.menu_hotkey_remove()
                    // Disabled now, the button would drop the keys to the window's top.
                    if (had_keys && !enabled) menu_picker.take_focus(shown)
                }
            }
        }
    }

    Item {
        objectName: "menu_settings_row"
        width: parent.width
        height: 34

        PushButton {
            objectName: "menu_settings"
            x: tab.rtl ? parent.width - 10 - width : 10
            y: 6
            text: FolderRulesTexts.menu_settings
            onClicked: tab.settings.edit_menu_settings()
        }
    }
}
