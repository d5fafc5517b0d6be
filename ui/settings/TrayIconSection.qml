import QtQuick
import Korvelin.App

// One entry of the tray rows: a switch for the icon in the notification area. The rows for the
// taskbar exist in the list but show nothing here; they carry their values through unchanged.
SettingByKind {
    id: tray_row

    required property var model
    required property SettingsWindowModel settings

    key: model.key
    kind: model.kind
    shown: model.key === "show_tray_icon"
    label: model.id === 0 ? SettingsPageTexts.show_tray_icon : ""
    description: model.id === 0 ? SettingsPageTexts.tray_icon_hint : ""
    height: implicitHeight
    onCheckedChanged: if (model.checked !== checked) model.checked = checked
    onChanged: settings.setting_changed()

    Binding {
        target: tray_row
        property: "checked"
        value: tray_row.model.checked
    }
}
