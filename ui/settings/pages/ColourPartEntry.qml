import QtQuick
import Korvelin
import Korvelin.App

// One colour part of the menu: a swatch of its colour on the menu's background, its name and
// its value ("Default" or the colour code of the edited mode). A click, Space or Return, or a
// screen reader's press report it; pointed at or focused, the stage rings its part. A colour
// the administrator's policy pins shows as locked and opens nothing.
Item {
    id: entry
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property int entry_index: 0
    property int entry_count: 0
    property int first_slot: 0
    property bool column_major: false
    property real grid_width: 0
    readonly property int slot: first_slot + entry_index
    readonly property int rows: Math.ceil(entry_count * 0.5)
    readonly property int column: column_major ? (rows > 0 ? Math.floor(entry_index / rows) : 0) : entry_index % 2
    readonly property int line: column_major ? (rows > 0 ? entry_index % rows : 0) : Math.floor(entry_index * 0.5)
    readonly property bool rtl: Look.right_to_left
    readonly property string label: ColourPartNames.part_labels[slot] || ""
    readonly property color set_colour: {
        const list = Theme.dark ? Theme.colour_overrides_dark : Theme.colour_overrides_light
        return slot < list.length ? list[slot] : "transparent"
    }
    readonly property string value_text: set_colour.a > 0 ? ColourText.colour_to_hex(set_colour) : SettingsTexts.standard
    readonly property bool name_too_long: measure.implicitWidth > width - 42
    readonly property bool active: pointer.containsMouse || keys.show_focus
    readonly property string colour_key: (Theme.dark ? ColourPartNames.dark_keys : ColourPartNames.light_keys)[slot] || ""
    readonly property bool locked: colour_key !== "" && PolicyLocks.locked_keys.indexOf(" " + colour_key + " ") >= 0

    signal clicked()

    function preview_colour(part) {
        const list = Theme.part_colours
        return part < list.length ? list[part] : "transparent"
    }

    onActiveChanged: {
        if (active) ColourPartNames.pointed_part = slot
        else if (ColourPartNames.pointed_part === slot) ColourPartNames.pointed_part = -2
    }

    width: (grid_width - 6) * 0.5
    height: 27
    x: (rtl ? 1 - column : column) * (width + 6)
    y: line * 29

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: 7
        color: pointer.containsMouse ? (Look.dark ? "#1affffff" : "#0d000000") : "transparent"
        enabled: !entry.locked
    }

    KeyPressArea {
        id: keys
        objectName: "keys"
        anchors.fill: parent
        enabled: !entry.locked
        onActivated: if (!entry.locked) entry.clicked()
        // On the item that takes the keys: a screen reader follows the focus to it.
        Accessible.role: Accessible.Button
        Accessible.name: entry.label
        Accessible.description: entry.locked ? SettingsTexts.locked_by_organization : entry.value_text
        Accessible.onPressAction: if (!entry.locked) entry.clicked()
    }

    MouseArea {
        id: pointer
        objectName: "pointer"
        anchors.fill: parent
        hoverEnabled: true
        opacity: entry.locked ? 0.45 : 1
        onClicked: {
            if (entry.locked) return
            keys.take_focus()
            entry.clicked()
        }

        Rectangle {
            objectName: "swatch"
            x: entry.rtl ? entry.width - 28 : 6
            y: (entry.height - 22) * 0.5
            width: 22
            height: 22
            radius: 6
            color: entry.preview_colour(0)
            border.width: 0.5
            border.color: Look.dark ? "#40ffffff" : "#33000000"
            clip: true
            Rectangle {
                x: 0.5
                y: 0.5
                width: 21
                height: 21
                radius: 5.5
                color: entry.preview_colour(entry.slot)
            }
        }

        Item {
            width: 0
            height: 0
            clip: true
            Text {
                id: measure
                text: entry.label
                textFormat: Text.PlainText
                font.pixelSize: 12
                Accessible.ignored: true
            }
        }

        Text {
            objectName: "name"
            x: entry.rtl ? 6 : 36
            y: entry.name_too_long ? -1.5 : 0
            width: Math.max(entry.width - 42, 0)
            height: entry.name_too_long ? entry.height + 3 : 15
            text: entry.label
            textFormat: Text.PlainText
            font.pixelSize: entry.name_too_long ? 11 : 12
            wrapMode: entry.name_too_long ? Text.WordWrap : Text.NoWrap
            maximumLineCount: entry.name_too_long ? 2 : 1
            elide: Text.ElideRight
            horizontalAlignment: entry.rtl ? Text.AlignRight : Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            color: Look.dark ? "#d9ffffff" : "#d9000000"
            Accessible.ignored: true
        }

        Loader {
            objectName: "value_line"
            active: !entry.name_too_long
            x: entry.rtl ? 6 : 36
            y: 14
            width: Math.max(entry.width - 42, 0)
            height: 13
            // qmllint disable unqualified
            sourceComponent: Text {
                text: entry.value_text
                textFormat: Text.PlainText
                font.pixelSize: 10
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: entry.rtl ? Text.AlignRight : Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                color: Look.dark ? "#8cffffff" : "#80000000"
                Accessible.ignored: true
            }
            // qmllint enable unqualified
        }
    }

    // Takes the clicks of a locked colour.
    MouseArea {
        id: locked_overlay
        objectName: "locked_overlay"
        anchors.fill: parent
        enabled: entry.locked
        hoverEnabled: true
        cursorShape: Qt.ForbiddenCursor
    }

    SettingNote {
        anchors.fill: parent
        note: entry.locked ? SettingsTexts.locked_by_organization : ColourPartNames.part_names[entry.slot] || ""
        pointer_hover: pointer.containsMouse || locked_overlay.containsMouse
    }

    FocusHalo {
        anchors.fill: parent
        radius: 7
        shown: keys.show_focus
    }
}
