import QtQuick
import Korvelin.App

// The last section of the Folder page: the "Set as menu folder" entry of the file managers'
// folder menus, on or off.
PageSection {
    id: file_manager

    required property SettingsWindowModel settings

    title: SettingsPageTexts.file_manager
    reset_state: settings.section_states.length > 3 ? settings.section_states[3] : 0
    onReset_clicked: settings.section_reset(3)

    SettingToggle {
        id: entry
        objectName: "file_manager_toggle"
        width: parent.width
        height: Math.max(22, implicitHeight)
        key: "file_manager_entry"
        label: SettingsPageTexts.file_manager_entry
        description: SettingsPageTexts.file_manager_entry_hint
        onCheckedChanged: file_manager.settings.file_manager_entry = checked
        onToggled: file_manager.settings.setting_changed()
        Binding {
            target: entry
            property: "checked"
            value: file_manager.settings.file_manager_entry
        }
    }
}
