import QtQuick
import Korvelin
import Korvelin.App

// Drops the background picture.
Item {
    id: remove

    required property SettingsWindowModel settings
    property bool locked: false

    implicitWidth: button.minimum_width
    implicitHeight: 22

    PushButton {
        id: button
        objectName: "remove_button"
        y: Math.max(remove.height - 22, 0) / 2
        width: Math.max(remove.width, minimum_width)
        height: 22
        text: SettingsTexts.remove
        description: LookPageTexts.background_image
        enabled: !remove.locked
        onClicked: if (remove.settings && !remove.locked) remove.settings.remove_background_image()
    }
}
