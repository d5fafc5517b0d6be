import QtQuick
import Korvelin.App

// The first page: start at login and the tray icon, the app icon, the hot key and the mouse
// button that open the menu, and the language. It keeps nothing of its own: it shows the
// model's values and reports every change through the model.
Item {
    id: page
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    // The page's name, as the page list shows it.
    readonly property string title: SettingsTexts.page_names[0]
    readonly property bool rtl: Look.right_to_left
    readonly property var states: settings.section_states

    implicitHeight: sections.implicitHeight

    Column {
        id: sections
        width: page.width
        spacing: 10

        PageSection {
            objectName: "startup"
            width: sections.width
            title: SettingsPageTexts.startup
            reset_state: page.states.length > 0 ? page.states[0] : 0
            first_line: page.settings.autostart_status
            second_line: page.settings.show_tray_icon ? "" : SettingsPageTexts.no_tray_icon_hint
            onReset_clicked: page.settings.section_reset(0)

            SettingToggle {
                id: autostart
                objectName: "autostart"
                width: parent.width
                height: Math.max(22, implicitHeight)
                key: "autostart"
                label: SettingsPageTexts.start_at_login
                description: SettingsPageTexts.start_at_login_hint
                onCheckedChanged: page.settings.autostart_enabled = checked
                onToggled: page.settings.autostart_toggled()
                Binding {
                    target: autostart
                    property: "checked"
                    value: page.settings.autostart_enabled
                }
            }

            Repeater {
                model: page.settings.tray_rows
                // qmllint disable unqualified
                TrayIconSection {
                    width: sections.width
                    settings: page.settings
                }
                // qmllint enable unqualified
            }
        }

        PageSection {
            objectName: "app_icon"
            width: sections.width
            title: SettingsPageTexts.app_icon
            reset_state: page.states.length > 1 ? page.states[1] : 0
            note: SettingsPageTexts.app_icon_hint
            first_line: page.settings.app_icon_error === 1 ? SettingsPageTexts.image_not_copied
                : page.settings.app_icon_error === 2 ? SettingsPageTexts.image_not_readable : ""
            onReset_clicked: page.settings.section_reset(1)

            SettingChoice {
                id: app_icon_choice
                objectName: "app_icon_choice"
                width: parent.width
                height: implicitHeight
                key: "app_icon"
                label: SettingsPageTexts.icon
                description: SettingsPageTexts.app_icon_hint
                model: SettingsPageTexts.app_icon_choices
                onSelected: index => {
                    page.settings.app_icon_choice = index
                    page.settings.app_icon_chosen(index)
                }
                Binding {
                    target: app_icon_choice
                    property: "selected_index"
                    value: page.settings.app_icon_choice
                }
            }

            Loader {
                objectName: "app_icon_chooser"
                active: page.settings.app_icon_choice === 2
                width: parent.width
                height: item ? (item as Item).implicitHeight : 0
                // qmllint disable unqualified
                sourceComponent: AppIconChooser {
                    settings: page.settings
                }
                // qmllint enable unqualified
            }
        }

        PageSection {
            objectName: "open_close"
            width: sections.width
            title: SettingsPageTexts.open_and_close_menu
            reset_state: page.states.length > 2 ? page.states[2] : 0
            first_line: page.settings.hotkey_status
            onReset_clicked: page.settings.section_reset(2)

            LabelledControlRow {
                id: hotkey_block
                objectName: "hotkey_block"
                width: parent.width
                label: SettingsPageTexts.keyboard
                key: "hotkey"
                note_key: "hotkey"
                note: SettingsPageTexts.hotkey_hint
                group_width: 140 + 6 + default_button.implicitWidth

                Row {
                    y: Math.max(hotkey_block.shown_group_height - 22, 0) / 2
                    width: hotkey_block.group_width
                    spacing: 6
                    layoutDirection: page.rtl ? Qt.RightToLeft : Qt.LeftToRight

                    ShortcutPicker {
                        objectName: "hotkey_field"
                        label: SettingsPageTexts.open_and_close_menu
                        value_text: page.settings.hotkey_text !== "" ? page.settings.hotkey_text : SettingsPageTexts.no_hotkey
                        capturing: page.settings.hotkey_capturing
                        onActivated: page.settings.hotkey_capture()
                    }
                    PushButton {
                        id: default_button
                        objectName: "hotkey_default"
                        text: SettingsTexts.standard
                        description: hotkey_block.label
                        onClicked: page.settings.hotkey_default()
                    }
                }
            }

            Loader {
                objectName: "mouse_section"
                active: page.settings.mouse_section_shown
                width: parent.width
                height: item ? (item as Item).implicitHeight : 0
                // qmllint disable unqualified
                sourceComponent: MouseButtonSection {
                    settings: page.settings
                }
                // qmllint enable unqualified
            }
        }

        PageSection {
            objectName: "language_section"
            width: sections.width

            SettingChoice {
                id: language_choice
                objectName: "language"
                width: parent.width
                height: implicitHeight
                key: "language"
                label: SettingsPageTexts.language
                description: SettingsPageTexts.language_hint
                model: SettingsPageTexts.language_names
                onSelected: index => {
                    page.settings.language_index = index
                    page.settings.setting_changed()
                }
                Binding {
                    target: language_choice
                    property: "selected_index"
                    value: page.settings.language_index
                }
            }
        }
    }
}
