import QtQuick
import Korvelin
import Korvelin.App

// The narrowest a column gets; there only while columns fit their names and names are shown.
SettingNumber {
    id: row
    objectName: "min_width_row"
    required property SettingsWindowModel settings

    key: "width_min_percent"
    label: MenuPagesTexts.minimum_width
    note: MenuPagesTexts.minimum_width_hint
    minimum: 50
    maximum: 300
    step: 5
    unit: " %"
    onValueChanged: settings.width_min_percent = value
    onChanged: settings.setting_changed()

    Binding {
        target: row
        property: "value"
        value: row.settings.width_min_percent
    }
}
