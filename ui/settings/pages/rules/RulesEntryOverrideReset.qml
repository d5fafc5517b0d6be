import QtQuick
import Korvelin
import Korvelin.App

// The entry override editor's "Reset": the item's own icon again in the menus. Its copied
// picture stays in the configuration folder; only the reference goes.
Item {
    id: part
    objectName: "override_icon_reset"

    required property SettingsWindowModel settings
    readonly property real minimum_width: button.minimum_width

    implicitWidth: button.implicitWidth
    implicitHeight: 22

    PushButton {
        id: button
        objectName: "reset_button"
        y: Math.max(part.height - 22, 0) / 2
        width: Math.max(part.width, minimum_width)
        text: RuleSectionsTexts.reset
        description: RuleSectionsTexts.icon
        onClicked: part.settings.override_icon_reset()
    }
}
