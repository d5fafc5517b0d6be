import QtQuick
import Korvelin
import Korvelin.App

// The Interaction page: how clicks open items and folders (and with which file manager), the
// search, dragging, and what happens to dropped links and files with the shortcut for links.
// Every value lives in the window's model; the page only reports what the user changed.
Item {
    id: page
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    property string title: ""

    readonly property var section_states: settings.section_states
    function section_state(id: int): int { return section_states.length > id ? section_states[id] : 0 }
    readonly property string file_manager_display: settings.file_manager_name !== "" ? settings.file_manager_name
                                                                                     : InteractionTexts.system_file_manager

    implicitHeight: groups.implicitHeight

    Column {
        id: groups
        width: Math.max(page.width, 0)
        spacing: 10

        CardSectionBlock {
            objectName: "clicking"
            width: parent.width
            height: implicitHeight
            title: InteractionTexts.clicking
            reset_state: page.section_state(13)
            onReset_clicked: page.settings.section_reset(13)

            Repeater {
                model: page.settings.one_click_rows
                // qmllint disable unqualified
                OneClickSection {
                    settings: page.settings
                    width: page.width
                    height: implicitHeight
                }
                // qmllint enable unqualified
            }
            InteractionControlRow {
                id: file_manager_row
                objectName: "file_manager_row"
                width: parent.width
                height: implicitHeight
                label: InteractionTexts.open_folders_with
                description: page.file_manager_display
                key: "file_manager"
                note: page.file_manager_display
                least_height: 36
                control_width: choose.implicitWidth + (reset_slot.item ? 6 + (reset_slot.item as Item).implicitWidth : 0)

                PushButton {
                    id: choose
                    objectName: "choose_file_manager"
                    x: file_manager_row.rtl && reset_slot.item ? (reset_slot.item as Item).implicitWidth + 6 : 0
                    y: Math.max(parent.height - 22, 0) / 2
                    width: implicitWidth
                    height: 22
                    text: InteractionTexts.choose_program
                    onClicked: page.settings.pick_file_manager()
                }
                Loader {
                    id: reset_slot
                    active: page.settings.file_manager_name !== ""
                    x: file_manager_row.rtl ? 0 : choose.implicitWidth + 6
                    width: item ? (item as Item).implicitWidth : 0
                    height: parent.height
                    // qmllint disable unqualified
                    sourceComponent: InteractionResetSection {
                        id: reset_part
                        description: file_manager_row.label
                        onReset_clicked: {
                            const had_keys = reset_part.has_focus
                            const shown = reset_part.focus_visible
                            page.settings.file_manager_choice()
                            // Gone now, the button would drop the keys to the window's top.
                            if (had_keys && page.settings.file_manager_name === "") choose.take_focus(shown)
                        }
                    }
                    // qmllint enable unqualified
                }
            }
            Repeater {
                model: page.settings.file_manager_rows
                // qmllint disable unqualified
                FileManagerSection {
                    settings: page.settings
                    width: page.width
                    height: implicitHeight
                }
                // qmllint enable unqualified
            }
        }

        CardSectionBlock {
            objectName: "searching"
            width: parent.width
            height: implicitHeight
            title: InteractionTexts.search
            reset_state: page.section_state(15)
            onReset_clicked: page.settings.section_reset(15)

            SettingToggle {
                id: subfolders
                objectName: "search_subfolders"
                width: parent.width
                height: Math.max(22, implicitHeight)
                key: "search_subfolders"
                label: InteractionTexts.also_search_subfolders
                description: page.settings.preload_depth > 0 ? InteractionTexts.deep_search_hint
                                                             : InteractionTexts.only_when_preloading
                enabled: page.settings.preload_depth > 0
                Binding on checked { value: page.settings.search_subfolders }
                onToggled: {
                    page.settings.search_subfolders = subfolders.checked
                    page.settings.setting_changed()
                }
            }
            SettingToggle {
                id: fuzzy
                objectName: "search_fuzzy"
                width: parent.width
                height: Math.max(22, implicitHeight)
                key: "search_fuzzy"
                label: InteractionTexts.fuzzy_search
                description: InteractionTexts.fuzzy_search_abbreviations_hint
                Binding on checked { value: page.settings.search_fuzzy }
                onToggled: {
                    page.settings.search_fuzzy = fuzzy.checked
                    page.settings.setting_changed()
                }
            }
        }

        CardSectionBlock {
            objectName: "dragging"
            width: parent.width
            height: implicitHeight
            title: InteractionTexts.drag
            reset_state: page.section_state(16)
            onReset_clicked: page.settings.section_reset(16)

            SettingToggle {
                id: drag_items
                objectName: "drag_drop_items"
                width: parent.width
                height: Math.max(22, implicitHeight)
                key: "drag_drop_items"
                label: InteractionTexts.drag_items
                description: InteractionTexts.drag_items_hint
                Binding on checked { value: page.settings.drag_drop_items }
                onToggled: {
                    page.settings.drag_drop_items = drag_items.checked
                    page.settings.setting_changed()
                }
            }
            SettingChoice {
                objectName: "drop_action"
                width: parent.width
                height: Math.max(22, implicitHeight)
                key: "drop_action"
                label: InteractionTexts.copy_or_move
                description: InteractionTexts.copy_or_move_hint
                model: InteractionTexts.drop_action_choices
                // The widget writes its index on a choice, which would end a plain binding.
                Binding on selected_index { value: page.settings.drop_action }
                onSelected: index => {
                    page.settings.drop_action = index
                    page.settings.setting_changed()
                }
            }
        }

        CardSectionBlock {
            objectName: "dropping"
            width: parent.width
            height: implicitHeight
            title: InteractionTexts.dropping
            first_line: page.settings.link_hotkey_status
            reset_state: page.section_state(17)
            onReset_clicked: page.settings.section_reset(17)

            SettingToggle {
                id: ask_links
                objectName: "ask_on_link_drop"
                width: parent.width
                height: Math.max(22, implicitHeight)
                key: "ask_on_link_drop"
                label: InteractionTexts.ask_when_adding_links
                description: InteractionTexts.ask_for_links_hint
                Binding on checked { value: page.settings.ask_on_link_drop }
                onToggled: {
                    page.settings.ask_on_link_drop = ask_links.checked
                    page.settings.setting_changed()
                }
            }
            InteractionControlRow {
                id: link_row
                objectName: "link_hotkey_row"
                width: parent.width
                height: implicitHeight
                label: InteractionTexts.shortcut_for_links
                key: "link_hotkey"
                note: InteractionTexts.link_shortcut_hint
                control_width: 140 + 6 + remove_link.implicitWidth

                ShortcutPicker {
                    id: link_picker
                    objectName: "link_hotkey_picker"
                    x: link_row.rtl ? remove_link.implicitWidth + 6 : 0
                    y: Math.max(parent.height - 22, 0) / 2
                    width: 140
                    height: 22
                    label: InteractionTexts.shortcut_for_links
                    capturing: page.settings.link_hotkey_capturing
                    value_text: page.settings.link_hotkey_text !== "" ? page.settings.link_hotkey_text : InteractionTexts.no_icon
                    onActivated: page.settings.link_hotkey_capture()
                }
                PushButton {
                    id: remove_link
                    objectName: "remove_link_hotkey"
                    x: link_row.rtl ? 0 : 140 + 6
                    y: Math.max(parent.height - 22, 0) / 2
                    width: implicitWidth
                    height: 22
                    text: InteractionTexts.remove
                    description: link_row.label
                    enabled: page.settings.link_hotkey_text !== ""
                    onClicked: {
                        const had_keys = has_focus
                        const shown = focus_visible
                        page.settings.link_hotkey_remove()
                        // Disabled now, the button would hold the keys where they do nothing.
                        if (had_keys && !enabled) link_picker.take_focus(shown)
                    }
                }
            }
            SettingToggle {
                id: ask_files
                objectName: "ask_on_file_drop"
                width: parent.width
                height: Math.max(22, implicitHeight)
                key: "ask_on_file_drop"
                label: InteractionTexts.ask_when_dropping_files
                description: InteractionTexts.ask_for_files_hint
                Binding on checked { value: page.settings.ask_on_file_drop }
                onToggled: {
                    page.settings.ask_on_file_drop = ask_files.checked
                    page.settings.setting_changed()
                }
            }
        }
    }
}
