import QtQuick
import Korvelin.App

// "Like main menu" beside a setting that the edited menu sets itself: a click makes that menu
// use the main menu's value of `key` again.
Item {
    id: inherit
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string key: ""

    implicitWidth: button.implicitWidth + 12
    implicitHeight: button.implicitHeight

    TextButton {
        id: button
        objectName: "inherit_button"
        x: 6
        width: Math.max(inherit.width - 12, 0)
        height: inherit.height
        text: SettingsTexts.like_main_menu
        font_size: 11
        onClicked: EditedMenu.use_main_menu_value(inherit.key)
    }
}
