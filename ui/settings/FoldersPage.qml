import QtQuick
import Korvelin.App

// The second page: the menu folder, the additional folders (with the options of the selected
// one), the names of the separate menus and the file-manager entry. It keeps nothing of its
// own: it shows the model's values and reports every change through the model.
Item {
    id: page
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    // The page's name, as the page list shows it.
    readonly property string title: SettingsTexts.page_names[1]
    readonly property bool rtl: Look.right_to_left
    readonly property int extra_count: settings.extra_folder_rows.length
    readonly property bool options_shown: settings.selected_extra_folder >= 0 && settings.selected_extra_folder < extra_count

    implicitHeight: sections.implicitHeight

    // A row was chosen: its options go into the window before the logic hears of it.
    function extra_folder_chosen(index) {
        settings.selected_rule_folder = -1
        const row = index >= 0 && index < extra_count ? settings.extra_folder_rows[index] : null
        settings.selected_extra_recursive = !!(row && row.recursive)
        settings.selected_extra_only_files = !!(row && row.only_files)
        settings.selected_extra_search_only = !!(row && row.search_only)
        settings.extra_folder_selected()
    }

    Column {
        id: sections
        width: page.width
        spacing: 10

        PageSection {
            objectName: "menu_folder"
            width: sections.width
            title: SettingsPageTexts.menu_folder
            key: "root"
            note: SettingsPageTexts.menu_folder_hint

            Item {
                id: folder_box
                objectName: "folder_box"
                readonly property real button_width: change_button.implicitWidth
                readonly property real text_x: page.rtl ? 4 + button_width + 8 : 10 + 24 + 8
                width: parent.width
                height: Math.max(24, 22, text_group.implicitHeight) + 8

                FolderIcon {
                    objectName: "menu_folder_icon"
                    x: page.rtl ? folder_box.width - 10 - 24 : 10
                    y: 4
                    size: 24
                    has_image: page.settings.menu_folder_has_icon
                    image: page.settings.menu_folder_icon  // qmllint disable type
                }

                Column {
                    id: text_group
                    x: folder_box.text_x
                    y: 4 + Math.max(folder_box.height - 8 - implicitHeight, 0) / 2
                    width: Math.max(0, folder_box.width - 10 - 24 - 8 - 8 - folder_box.button_width - 4)
                    spacing: 2

                    Text {
                        objectName: "menu_folder_name"
                        width: text_group.width
                        text: page.settings.menu_folder_name
                        // A folder's name and path are shown as they are: "<u>x" is no markup.
                        textFormat: Text.PlainText
                        font.weight: 600
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: page.rtl ? Text.AlignRight : Text.AlignLeft
                        color: Look.dark ? "#d9ffffff" : "#d9000000"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        objectName: "menu_folder_path"
                        width: text_group.width
                        text: page.settings.menu_folder_path_text
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: page.rtl ? Text.AlignRight : Text.AlignLeft
                        color: Look.dark ? "#8cffffff" : "#80000000"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                PushButton {
                    id: change_button
                    objectName: "change_menu_folder"
                    x: page.rtl ? 4 : folder_box.width - 4 - width
                    y: 4 + Math.max(folder_box.height - 8 - 22, 0) / 2
                    text: SettingsPageTexts.change
                    description: SettingsPageTexts.menu_folder
                    onClicked: page.settings.pick_menu_folder()
                }
            }
        }

        PageSection {
            objectName: "additional_folders"
            width: sections.width
            title: SettingsPageTexts.additional_folders
            key: "extra_paths"
            note: SettingsPageTexts.additional_folders_hint
            card: false

            FolderListEditor {
                id: extra_list
                objectName: "extra_folders"
                width: parent.width
                rows: page.settings.extra_folder_rows
                heading: SettingsPageTexts.additional_folders
                empty_text: SettingsPageTexts.no_additional_folders
                extra_button_text: SettingsPageTexts.add_applications
                onAdd_clicked: page.settings.add_folder()
                onAdd_extra: page.settings.add_applications_folder()
                onRemove: index => page.settings.remove_extra_folder(index)
                onRow_chosen: index => page.extra_folder_chosen(index)
                onSelected_indexChanged: page.settings.selected_extra_folder = selected_index
                Binding {
                    target: extra_list
                    property: "selected_index"
                    value: page.settings.selected_extra_folder
                }
            }
        }

        Loader {
            objectName: "extra_folder_options"
            active: page.options_shown
            visible: active
            width: sections.width
            height: item ? (item as Item).implicitHeight : 0
            // qmllint disable unqualified
            sourceComponent: ExtraFolderOptions {
                settings: page.settings
            }
            // qmllint enable unqualified
        }

        PageSection {
            objectName: "more_menu_folders"
            width: sections.width
            title: SettingsPageTexts.more_menu_folders
            key: "other_roots"
            note: SettingsPageTexts.more_menu_folders_hint

            LabelledControlRow {
                id: menus_block
                objectName: "menus_block"
                width: parent.width
                label: page.settings.more_menu_folders_text !== "" ? page.settings.more_menu_folders_text
                    : SettingsPageTexts.no_more_menu_folders
                group_width: rules_button.implicitWidth

                PushButton {
                    id: rules_button
                    objectName: "folder_rules"
                    y: Math.max(menus_block.shown_group_height - 22, 0) / 2
                    text: SettingsPageTexts.folder_rules
                    onClicked: page.settings.current_page = 7
                }
            }
        }

        FileManagerEntrySection {
            objectName: "file_manager_entry"
            width: sections.width
            settings: page.settings
        }
    }
}
