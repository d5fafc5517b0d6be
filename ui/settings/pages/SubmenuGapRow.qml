import QtQuick
import Korvelin
import Korvelin.App

// The gap between a menu and its submenu; there only while each submenu opens beside the
// previous one.
SettingNumber {
    id: row
    objectName: "submenu_gap_row"
    required property SettingsWindowModel settings

    key: "submenu_gap_pixels"
    label: MenuPagesTexts.gap
    note: MenuPagesTexts.gap_hint
    minimum: 0
    maximum: 20
    step: 1
    unit: " px"
    onValueChanged: settings.submenu_gap_pixels = value
    onChanged: settings.setting_changed()

    Binding {
        target: row
        property: "value"
        value: row.settings.submenu_gap_pixels
    }
}
