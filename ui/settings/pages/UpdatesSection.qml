import QtQuick
import Korvelin
import Korvelin.App

// How new versions arrive: the update mode, the pre-release switch while new versions install
// by themselves, and the running version with the latest update message beside the button that
// checks now (or installs a version already found).
CardSectionBlock {
    id: updates

    required property SettingsWindowModel settings
    readonly property int mode: settings.auto_update
    readonly property string check_text: settings.update_status !== "" ? settings.update_status
                                                                        : AdvancedTexts.check_now_hint

    title: AdvancedTexts.updates
    reset_state: settings.section_states.length > 22 ? settings.section_states[22] : 0
    onReset_clicked: settings.section_reset(22)

    SettingChoice {
        objectName: "auto_update"
        width: parent.width
        height: implicitHeight
        key: "auto_update"
        label: AdvancedTexts.new_versions
        description: updates.mode === 0 ? AdvancedTexts.install_automatically_hint
                   : updates.mode === 1 ? AdvancedTexts.notify_only_hint : AdvancedTexts.manual_check_hint
        model: AdvancedTexts.update_choices
        // The widget writes its index on a choice, which would end a plain binding.
        Binding on selected_index { value: updates.mode }
        onSelected: index => {
            updates.settings.auto_update = index
            updates.settings.setting_changed()
        }
    }

    Loader {
        objectName: "prerelease_slot"
        width: parent.width
        height: item ? Math.max((item as Item).implicitHeight, 22) : 0
        active: updates.mode === 0
        visible: active
        // qmllint disable unqualified
        sourceComponent: SettingToggle {
            id: prerelease
            objectName: "beta_updates"
            key: "beta_updates"
            label: AdvancedTexts.get_pre_releases
            description: AdvancedTexts.pre_releases_hint
            Binding on checked { value: updates.settings.beta_updates }
            onToggled: {
                updates.settings.beta_updates = prerelease.checked
                updates.settings.setting_changed()
            }
        }
        // qmllint enable unqualified
    }

    AdvancedButtonRow {
        objectName: "check_row"
        width: parent.width
        height: implicitHeight
        label: SettingsTexts.version_line(updates.settings.app_version)
        description: updates.settings.update_status
        note: updates.check_text
        first_text: updates.settings.available_version !== "" ? AdvancedTexts.install_now : AdvancedTexts.check_for_updates
        first_enabled: !updates.settings.update_check_running
        onFirst_clicked: updates.settings.check_updates()
    }
}
