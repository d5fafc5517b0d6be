import QtQuick
import Korvelin
import Korvelin.App

// How far each submenu shifts over the previous one; there only while submenus overlap.
SettingNumber {
    id: row
    objectName: "submenu_offset_row"
    required property SettingsWindowModel settings

    key: "overlapping_offset_pixels"
    label: MenuPagesTexts.offset
    note: MenuPagesTexts.offset_hint
    minimum: 20
    maximum: 300
    step: 10
    unit: " px"
    onValueChanged: settings.overlapping_offset_pixels = value
    onChanged: settings.setting_changed()

    Binding {
        target: row
        property: "value"
        value: row.settings.overlapping_offset_pixels
    }
}
