import QtQuick
import Korvelin.App

// One entry of the settings window's page list: a tile in the page's colour with its line icon
// and the page's name, filled with the accent while it is the current page. The window places
// it and decides what a click and a screen reader's press do.
Item {
    id: button
    // Mirrored by itself in right-to-left languages.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string icon_path: ""
    property string title: ""
    // Its place in the list, which hands a screen reader's focus to the shown page's tab.
    property int page_index: -1
    property color tint: "#8e8e93"
    property bool selected: false
    property bool ring_shown: false
    // The page applies to all menus while another menu is edited.
    property bool dimmed: false

    readonly property bool rtl: Look.right_to_left
    readonly property bool hovered: pointer.containsMouse

    // A pointer click.
    signal clicked()
    // The screen reader's default action.
    signal pressed_by_reader()

    height: 26

    Rectangle {
        objectName: "background"
        width: button.width
        height: 26
        radius: 7
        color: button.selected ? Look.accent
            : button.hovered ? (Look.dark ? "#12ffffff" : "#0a000000") : "transparent"

        readonly property int item_index: button.page_index
        Accessible.role: Accessible.PageTab
        Accessible.name: button.title
        Accessible.selectable: true
        Accessible.selected: button.selected
        Accessible.onPressAction: button.pressed_by_reader()
    }

    Item {
        objectName: "icon_group"
        x: button.rtl ? button.width - 23 : 5
        width: 18
        height: 26

        Rectangle {
            y: 4.5
            width: 18
            height: 18
            radius: 4.86
            color: "#33000000"
        }
        Rectangle {
            objectName: "tile"
            y: 4
            width: 18
            height: 18
            radius: 4.86
            gradient: Gradient {
                GradientStop { position: 0; color: SettingsParts.lighter(button.tint, 0.18) }
                GradientStop { position: 1; color: button.tint }
            }

            SettingsPathIcon {
                x: 1.98
                y: 1.98
                width: 14.04
                height: 14.04
                path: button.icon_path
                color: "#ffffff"
                stroke_width: 1.6
            }
        }
    }

    Text {
        objectName: "label"
        x: button.rtl ? 8 : 30
        width: Math.max(button.width - 38, 0)
        height: 26
        text: button.title
        textFormat: Text.PlainText
        font.weight: button.selected ? 500 : 400
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: button.rtl ? Text.AlignRight : Text.AlignLeft
        elide: Text.ElideRight
        maximumLineCount: 1
        color: button.selected ? Look.accent_text
            : Look.dark ? (button.dimmed ? "#40ffffff" : "#d9ffffff") : (button.dimmed ? "#40000000" : "#d9000000")
        Accessible.ignored: true
    }

    FocusHalo {
        width: button.width
        height: 26
        radius: 9
        shown: button.ring_shown
    }

    MouseArea {
        id: pointer
        objectName: "pointer"
        width: button.width
        height: 26
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
