import QtQuick
import Korvelin.App

// The options of the additional folder selected in the list above: its subfolders, files
// only, shown only when searching. Every flip is stored at once.
PageSection {
    id: options

    required property SettingsWindowModel settings
    readonly property var row: settings.extra_folder_rows[settings.selected_extra_folder]

    title: SettingsPageTexts.options_for(row ? row.title : "")
    help_key: "extra_paths"
    note: SettingsPageTexts.additional_folder_only

    SettingToggle {
        id: recursive
        objectName: "extra_recursive"
        width: parent.width
        height: Math.max(22, implicitHeight)
        help_key: "extra_recursive"
        label: SettingsPageTexts.include_subfolders
        description: SettingsPageTexts.include_subfolders_hint
        onCheckedChanged: options.settings.selected_extra_recursive = checked
        onToggled: options.settings.extra_folder_options_changed()
        Binding {
            target: recursive
            property: "checked"
            value: options.settings.selected_extra_recursive
        }
    }
    SettingToggle {
        id: only_files
        objectName: "extra_only_files"
        width: parent.width
        height: Math.max(22, implicitHeight)
        help_key: "extra_only_files"
        label: SettingsPageTexts.files_only
        description: SettingsPageTexts.files_only_hint
        onCheckedChanged: options.settings.selected_extra_only_files = checked
        onToggled: options.settings.extra_folder_options_changed()
        Binding {
            target: only_files
            property: "checked"
            value: options.settings.selected_extra_only_files
        }
    }
    SettingToggle {
        id: search_only
        objectName: "extra_search_only"
        width: parent.width
        height: Math.max(22, implicitHeight)
        help_key: "extra_search_only"
        label: SettingsPageTexts.search_only
        description: SettingsPageTexts.search_only_hint
        onCheckedChanged: options.settings.selected_extra_search_only = checked
        onToggled: options.settings.extra_folder_options_changed()
        Binding {
            target: search_only
            property: "checked"
            value: options.settings.selected_extra_search_only
        }
    }
}
