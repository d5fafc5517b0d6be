import QtQuick
import Korvelin.App

// Which menu the settings window edits: the caption "Settings for" above a drop-down of the
// main menu and the additional menus. A choice leaves through `chosen`; the drop-down shows
// the edited menu again once the window says which it is.
Item {
    id: chooser
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property var menu_names: []
    property int edited_menu: 0
    readonly property bool rtl: Look.right_to_left

    signal chosen(int index)

    implicitHeight: caption.implicitHeight + 33

    Text {
        id: caption
        objectName: "caption"
        x: 4
        width: Math.max(chooser.width - 8, 0)
        text: SettingsTexts.settings_for
        textFormat: Text.PlainText
        font.pixelSize: 11
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: chooser.rtl ? Text.AlignRight : Text.AlignLeft
        color: Look.dark ? "#8cffffff" : "#80000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Dropdown {
        id: menus
        objectName: "menus"
        x: chooser.rtl ? chooser.width - 4 - width : 4
        y: caption.implicitHeight + 3
        // A long menu name is cut short here: wider, the box would run over the page's rows.
        width: Math.max(chooser.width - 8, 0)
        model: chooser.menu_names
        current_index: chooser.edited_menu
        accessible_label: SettingsTexts.settings_for
        // A screen reader hears which menu the window edits without opening the list.
        accessible_description: menus.current_text
        onSelected: index => {
            chooser.chosen(index)
            // The window's answer decides what shows.
            menus.current_index = Qt.binding(() => chooser.edited_menu)
        }
    }
}
