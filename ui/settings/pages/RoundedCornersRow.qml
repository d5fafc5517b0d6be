import QtQuick
import Korvelin
import Korvelin.App

// Whether menus have rounded corners.
SettingToggle {
    id: row

    required property SettingsWindowModel settings

    objectName: "rounded_corners_toggle"
    label: LookPageTexts.rounded_corners
    description: LookPageTexts.rounded_corners_hint
    key: "rounded_corners"
    onToggled: settings.setting_changed()
    Binding on checked { value: row.settings.rounded_corners }
    onCheckedChanged: if (checked !== settings.rounded_corners) settings.rounded_corners = checked
}
