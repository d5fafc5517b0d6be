import QtQuick
import Korvelin
import Korvelin.App

// How round the corners are, against the style's own radius.
SettingNumber {
    id: row

    required property SettingsWindowModel settings

    objectName: "corner_radius_number"
    label: LookPageTexts.corner_radius
    note: LookPageTexts.corner_radius_hint
    key: "corner_radius_percent"
    minimum: 25
    maximum: 200
    step: 5
    unit: " %"
    onChanged: settings.setting_changed()
    Binding on value { value: row.settings.corner_radius_percent }
    onValueChanged: if (value !== settings.corner_radius_percent) settings.corner_radius_percent = value
}
