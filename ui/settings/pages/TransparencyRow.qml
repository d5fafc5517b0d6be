import QtQuick
import Korvelin
import Korvelin.App

// The glass's transparency in steps of 5 %, from nearly opaque to clear.
SettingNumber {
    id: row

    required property SettingsWindowModel settings

    objectName: "transparency_number"
    label: LookPageTexts.transparency
    note: LookPageTexts.transparency_hint
    key: "transparency_percent"
    minimum: 5
    maximum: 100
    step: 5
    unit: " %"
    onChanged: settings.setting_changed()
    Binding on value { value: row.settings.transparency_percent }
    onValueChanged: if (value !== settings.transparency_percent) settings.transparency_percent = value
}
