import QtQuick
import Korvelin
import Korvelin.App

// The Advanced page: preloading, the settings window's stage, the updates, diagnostics and
// maintenance (the menu's position, the configuration file, export and import, the version-1
// import while such files were found, the defaults with their undo). Every value lives in the
// window's model; the buttons only ask its logic, whose answers come back as the model's texts.
Item {
    id: page
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    property string title: ""

    readonly property var section_states: settings.section_states
    function section_state(id: int): int { return section_states.length > id ? section_states[id] : 0 }

    implicitHeight: outer.implicitHeight

    Column {
        id: outer
        width: Math.max(page.width, 0)
        spacing: 12

        Column {
            width: outer.width
            spacing: 10

            CardSectionBlock {
                objectName: "preloading"
                width: parent.width
                height: implicitHeight
                title: AdvancedTexts.preloading
                note: AdvancedTexts.preloading_hint
                reset_state: page.section_state(20)
                onReset_clicked: page.settings.section_reset(20)

                SettingChoice {
                    objectName: "preload_depth"
                    width: parent.width
                    height: implicitHeight
                    key: "preload_depth"
                    label: AdvancedTexts.folder_levels
                    description: page.settings.preload_depth === 0 ? AdvancedTexts.preload_off_hint
                                                                    : AdvancedTexts.folder_levels_hint
                    model: AdvancedTexts.level_choices
                    // The widget writes its index on a choice, which would end a plain binding.
                    Binding on selected_index { value: page.settings.preload_depth }
                    onSelected: index => {
                        page.settings.preload_depth = index
                        page.settings.setting_changed()
                    }
                }
                Loader {
                    objectName: "preload_limit_slot"
                    width: parent.width
                    height: item ? (item as Item).implicitHeight : 0
                    active: page.settings.preload_depth > 0
                    visible: active
                    // qmllint disable unqualified
                    sourceComponent: SettingChoice {
                        objectName: "preload_max_entries"
                        key: "preload_max_entries"
                        label: AdvancedTexts.at_most
                        description: AdvancedTexts.preload_limit_hint
                        model: AdvancedTexts.limit_choices
                        Binding on selected_index { value: page.settings.preload_max_entries }
                        onSelected: index => {
                            page.settings.preload_max_entries = index
                            page.settings.setting_changed()
                        }
                    }
                    // qmllint enable unqualified
                }
            }

            CardSectionBlock {
                objectName: "settings_window"
                width: parent.width
                height: implicitHeight
                title: AdvancedTexts.settings_window
                reset_state: page.section_state(21)
                onReset_clicked: page.settings.section_reset(21)

                SettingToggle {
                    id: stage_toggle
                    objectName: "show_settings_stage"
                    width: parent.width
                    height: Math.max(22, implicitHeight)
                    key: "show_settings_stage"
                    label: AdvancedTexts.show_preview_and_help
                    description: AdvancedTexts.preview_and_help_hint
                    Binding on checked { value: page.settings.show_settings_stage }
                    onToggled: {
                        page.settings.show_settings_stage = stage_toggle.checked
                        page.settings.setting_changed()
                    }
                }
            }

            Loader {
                objectName: "updates_slot"
                width: parent.width
                height: item ? (item as Item).implicitHeight : 0
                active: page.settings.show_updates
                visible: active
                // qmllint disable unqualified
                sourceComponent: UpdatesSection {
                    objectName: "updates"
                    settings: page.settings
                }
                // qmllint enable unqualified
            }

            CardSectionBlock {
                objectName: "diagnostics"
                width: parent.width
                height: implicitHeight
                title: AdvancedTexts.diagnostics
                reset_state: page.section_state(23)
                onReset_clicked: page.settings.section_reset(23)

                SettingToggle {
                    id: timing_toggle
                    objectName: "log_timing"
                    width: parent.width
                    height: Math.max(22, implicitHeight)
                    key: "log_timing"
                    label: AdvancedTexts.log_timing
                    description: AdvancedTexts.log_timing_hint
                    Binding on checked { value: page.settings.log_timing }
                    onToggled: {
                        page.settings.log_timing = timing_toggle.checked
                        page.settings.setting_changed()
                    }
                }
                SettingToggle {
                    id: reports_toggle
                    objectName: "send_error_reports"
                    width: parent.width
                    height: Math.max(22, implicitHeight)
                    key: "send_error_reports"
                    label: AdvancedTexts.send_error_reports
                    description: page.settings.error_reports_available ? AdvancedTexts.error_reports_hint
                                                                        : AdvancedTexts.error_reports_local_hint
                    Binding on checked { value: page.settings.send_error_reports }
                    onToggled: {
                        page.settings.send_error_reports = reports_toggle.checked
                        page.settings.setting_changed()
                    }
                }
                AdvancedButtonRow {
                    objectName: "log_row"
                    width: parent.width
                    height: implicitHeight
                    label: AdvancedTexts.log
                    note: AdvancedTexts.log_hint
                    first_text: AdvancedTexts.open_ellipsis
                    onFirst_clicked: page.settings.show_log_folder()
                }
            }
        }

        CardSectionBlock {
            objectName: "maintenance"
            width: outer.width
            height: implicitHeight
            title: AdvancedTexts.maintenance

            AdvancedButtonRow {
                objectName: "menu_position_row"
                width: parent.width
                height: implicitHeight
                label: AdvancedTexts.menu_position
                note: AdvancedTexts.reset_position_hint_taskbar
                help_key: "reset_position"
                first_text: AdvancedTexts.reset
                onFirst_clicked: page.settings.reset_menu_position()
            }
            AdvancedButtonRow {
                objectName: "config_file_row"
                width: parent.width
                height: implicitHeight
                label: AdvancedTexts.configuration_file
                description: page.settings.config_file_location
                note: page.settings.config_file_location
                help_key: "config_file"
                first_text: AdvancedTexts.show_in_file_manager
                second_text: AdvancedTexts.edit_ellipsis
                onFirst_clicked: page.settings.show_config_file()
                onSecond_clicked: page.settings.open_config_file()
            }
            AdvancedButtonRow {
                objectName: "backup_row"
                width: parent.width
                height: implicitHeight
                label: AdvancedTexts.back_up_settings
                description: page.settings.config_file_result
                note: page.settings.config_file_result !== "" ? page.settings.config_file_result
                                                              : AdvancedTexts.back_up_settings_hint
                help_key: "backup"
                first_text: AdvancedTexts.export_ellipsis
                second_text: AdvancedTexts.import_ellipsis
                onFirst_clicked: page.settings.export_settings()
                onSecond_clicked: page.settings.import_settings()
            }
            Loader {
                objectName: "import_review_slot"
                width: parent.width
                height: item ? (item as Item).implicitHeight : 0
                active: page.settings.import_changes !== ""
                visible: active
                // qmllint disable unqualified
                sourceComponent: ImportReviewRow {
                    objectName: "import_review"
                    changes: page.settings.import_changes
                    onTaken: page.settings.import_confirmed()
                    onDeclined: page.settings.import_cancelled()
                }
                // qmllint enable unqualified
            }
            Loader {
                objectName: "v1_import_slot"
                width: parent.width
                height: item ? (item as Item).implicitHeight : 0
                active: page.settings.show_v1_import
                visible: active
                // qmllint disable unqualified
                sourceComponent: AdvancedButtonRow {
                    objectName: "v1_import_row"
                    label: AdvancedTexts.settings_from_version_1
                    note: AdvancedTexts.found_on_this_computer
                    help_key: "import_v1"
                    first_text: AdvancedTexts.import_v1_ellipsis
                    onFirst_clicked: page.settings.open_v1_import()
                }
                // qmllint enable unqualified
            }
            AdvancedButtonRow {
                objectName: "defaults_row"
                width: parent.width
                height: implicitHeight
                label: AdvancedTexts.default_settings
                description: page.settings.restore_defaults_note
                note: page.settings.restore_defaults_note !== "" ? page.settings.restore_defaults_note
                                                                 : AdvancedTexts.default_settings_hint
                help_key: "restore_defaults"
                first_text: page.settings.defaults_restored ? AdvancedTexts.undo : AdvancedTexts.restore
                onFirst_clicked: {
                    if (page.settings.defaults_restored) page.settings.undo_restore_defaults()
                    else page.settings.restore_defaults()
                }
            }
        }
    }
}
