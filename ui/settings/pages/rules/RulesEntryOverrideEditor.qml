import QtQuick
import Korvelin
import Korvelin.App

// The Names tab's editor of the selected item's own name and icon. The name field keeps what
// is typed until it commits (Return, or the focus leaving) and then hands it to the window;
// an empty name shows the file name again. A picture is chosen through the file chooser and
// copied beside the configuration.
Item {
    id: editor
    objectName: "rules_entry_override_editor"
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    readonly property alias blocked: page_section.blocked
    readonly property bool rtl: Look.right_to_left
    readonly property string icon_state_text: settings.override_has_icon ? RuleSectionsTexts.custom_image
        : RuleSectionsTexts.like_system
    readonly property real group_width: choose_button.implicitWidth
        + (reset_slot.item ? 6 + (reset_slot.item as RulesEntryOverrideReset).implicitWidth : 0)
    // Label and buttons do not fit beside each other: the buttons move under the label.
    readonly property bool narrow: icon_label.implicitWidth + group_width + 28 > width

    implicitHeight: page_section.implicitHeight

    PageSection {
        id: page_section
        objectName: "section"
        width: editor.width
        title: RuleSectionsTexts.display_of(editor.settings.override_file_name)
        key: "entry_override"

        SettingTextField {
            id: name_field
            objectName: "name_row"
            width: parent.width
            height: implicitHeight
            label: RuleSectionsTexts.name
            note: RuleSectionsTexts.empty_is_file_name
            placeholder: editor.settings.override_file_name
            onCommitted: {
                editor.settings.override_name = text
                editor.settings.override_name_edited()
            }
            Binding { target: name_field; property: "text"; value: editor.settings.override_name }
        }

        Item {
            id: icon_row
            objectName: "icon_row"
            width: parent.width
            height: editor.narrow ? icon_label.implicitHeight + 22 + 6
                : Math.max(22 + 4, editor.icon_state_text !== "" ? 36 : 26, icon_label.implicitHeight + 4)

            HoverHandler {
                id: icon_hover
            }

            SettingRow {
                id: icon_label
                objectName: "row"
                x: editor.rtl ? icon_row.width - 10 - width : 10
                y: editor.narrow ? 2 : 0
                width: Math.max(0, editor.narrow ? icon_row.width - 16 : icon_row.width - 28 - editor.group_width)
                height: editor.narrow ? implicitHeight : icon_row.height
                label: RuleSectionsTexts.icon
                description: editor.icon_state_text
            }

            Row {
                id: group
                objectName: "icon_buttons"
                x: editor.rtl ? 6 : icon_row.width - 6 - width
                y: editor.narrow ? icon_row.height - 2 - 22 : 2
                height: editor.narrow ? 22 : icon_row.height - 4
                spacing: 6
                layoutDirection: editor.rtl ? Qt.RightToLeft : Qt.LeftToRight

                Item {
                    width: choose_button.implicitWidth
                    height: group.height
                    PushButton {
                        id: choose_button
                        objectName: "choose_image"
                        y: Math.max(parent.height - 22, 0) / 2
                        width: implicitWidth
                        text: RuleSectionsTexts.choose_image
                        onClicked: editor.settings.pick_override_icon()
                    }
                }

                Loader {
                    id: reset_slot
                    objectName: "reset_slot"
                    active: editor.settings.override_has_icon
                    visible: active
                    width: item ? (item as RulesEntryOverrideReset).implicitWidth : 0
                    height: group.height
                    // qmllint disable unqualified
                    sourceComponent: RulesEntryOverrideReset {
                        settings: editor.settings
                    }
                    // qmllint enable unqualified
                }
            }

            SettingNote {
                objectName: "icon_note"
                anchors.fill: parent
                note: editor.icon_state_text
                pointer_hover: icon_hover.hovered
            }
        }
    }
}
