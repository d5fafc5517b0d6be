import QtQuick
import Korvelin
import Korvelin.App

// The Appearance tab's card for a folder whose entries were arranged in the menu by dragging:
// it says so and drops that order on "Reset" (no undo here; the menu's own undo remains). It
// edits no key, so no lock dims it.
Item {
    id: section
    objectName: "rules_custom_order_section"
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    readonly property bool rtl: Look.right_to_left
    readonly property string description: RuleSectionsTexts.custom_order_hint
    // The button does not fit beside the text: it moves under it.
    readonly property bool stacked: text_part.implicitWidth + reset_button.minimum_width + 28 > width

    implicitHeight: page_section.implicitHeight

    PageSection {
        id: page_section
        objectName: "section"
        width: section.width
        help_key: "folder_filter"

        Item {
            id: row
            objectName: "order_row"
            width: parent.width
            height: section.stacked ? text_part.implicitHeight + 22 + 6
                : Math.max(text_part.implicitHeight + 4, section.description !== "" ? 36 : 26)

            HoverHandler {
                id: row_hover
            }

            SettingRow {
                id: text_part
                objectName: "row"
                x: section.rtl ? row.width - 10 - width : 10
                y: section.stacked ? 2 : 0
                width: Math.max(0, row.width - 16 - (section.stacked ? 0 : 12 + reset_button.width))
                height: section.stacked ? implicitHeight : row.height
                label: RuleSectionsTexts.custom_order
                description: section.description
            }

            PushButton {
                id: reset_button
                objectName: "reset_button"
                x: section.rtl ? 6 : row.width - 6 - width
                y: section.stacked ? row.height - 2 - 22 : 2 + Math.max(0, (row.height - 4 - 22) / 2)
                width: implicitWidth
                text: RuleSectionsTexts.reset
                description: text_part.label
                onClicked: section.settings.custom_order_reset()
            }

            SettingNote {
                objectName: "row_note"
                anchors.fill: parent
                note: section.description
                pointer_hover: row_hover.hovered
            }
        }
    }
}
