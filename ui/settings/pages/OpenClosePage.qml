import QtQuick
import Korvelin
import Korvelin.App

// The Opening and closing page: how long the menu waits before it opens a submenu and before
// it closes, and when it closes by itself. The reopen row stays in the window's closing rows,
// read back unchanged, but is never shown.
Item {
    id: page
    objectName: "open_close_page"
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    required property SettingsWindowModel settings
    property string title: ""

    implicitHeight: timing_section.implicitHeight + 10 + closing_section.implicitHeight

    function text_of(list, id) { return id >= 0 && id < list.length ? list[id] : "" }

    CardSection {
        id: timing_section
        objectName: "timing_section"
        width: page.width
        settings: page.settings
        title: MenuPagesTexts.timing
        section_id: 12

        SettingNumber {
            id: open_delay_row
            objectName: "open_delay_row"
            width: page.width
            key: "open_delay_ms"
            label: MenuPagesTexts.open_submenu_after
            note: MenuPagesTexts.submenu_delay_hint
            minimum: 0
            maximum: 1000
            step: 10
            unit: " ms"
            onValueChanged: page.settings.open_delay_ms = value
            onChanged: page.settings.setting_changed()
            Binding { target: open_delay_row; property: "value"; value: page.settings.open_delay_ms }
        }
        SettingNumber {
            id: close_delay_row
            objectName: "close_delay_row"
            width: page.width
            key: "close_delay_ms"
            label: MenuPagesTexts.close_after
            note: MenuPagesTexts.close_delay_hint
            minimum: 100
            maximum: 5000
            step: 100
            unit: " ms"
            onValueChanged: page.settings.close_delay_ms = value
            onChanged: page.settings.setting_changed()
            Binding { target: close_delay_row; property: "value"; value: page.settings.close_delay_ms }
        }
    }

    CardSection {
        id: closing_section
        objectName: "closing_section"
        y: timing_section.height + 10
        width: page.width
        height: implicitHeight
        settings: page.settings
        title: MenuPagesTexts.closing
        section_id: 14

        Repeater {
            objectName: "closing_rows"
            model: page.settings.closing_rows
            // qmllint disable unqualified
            CardSettingRow {
                objectName: "closing_row_" + key
                width: page.width
                settings: page.settings
                label: page.text_of(MenuPagesTexts.closing_labels, model.id)
                description: page.text_of(MenuPagesTexts.closing_descriptions, model.id)
                shown: key !== "reopen_after_close"
            }
            // qmllint enable unqualified
        }
    }
}
