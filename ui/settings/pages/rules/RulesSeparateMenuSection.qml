import QtQuick
import Korvelin
import Korvelin.App

// The card under the rules editor's tabs on the Menu tab: whether the folder is also a menu of
// its own, with its own tray icon and shortcut. The switch is the model's `separate_menu`;
// the window hears of a flip after the value is written.
Rectangle {
    id: card
    objectName: "separate_menu_card"

    required property SettingsWindowModel settings

    implicitHeight: Math.max(28, Math.max(22, menu_switch.implicitHeight) + 6)
    radius: 8
    color: Look.dark ? "#0dffffff" : "#ffffff"
    border.width: 0.5
    border.color: Look.dark ? "#12ffffff" : "#0f000000"

    SettingToggle {
        id: menu_switch
        objectName: "separate_menu"
        y: 3
        width: card.width
        height: Math.max(22, card.height - 6)
        key: "other_roots"
        label: FolderRulesTexts.as_separate_menu
        description: FolderRulesTexts.separate_menu_hint
        onToggled: {
            card.settings.separate_menu = checked
            card.settings.separate_menu_toggled()
        }
        Binding {
            target: menu_switch
            property: "checked"
            value: card.settings.separate_menu
        }
    }
}
