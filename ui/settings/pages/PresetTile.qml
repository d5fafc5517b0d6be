import QtQuick
import Korvelin
import Korvelin.App

// One colour preset as a miniature menu in the preset's colours for the edited appearance: a
// header band, two sample rows and an accent dot, its name under it. Framed in the accent while
// it is the current preset, faintly while pointed at.
Item {
    id: tile

    property int tile_index: 0
    // The five dark colours (accent, background, folder icons, header, text), then the light ones.
    property var colours: []
    property string name: ""
    property real tile_width: 0
    property bool current: false
    property bool keyboard_current: false
    readonly property bool hovered: pointer.containsMouse
    readonly property int offset: Theme.dark ? 0 : 5
    readonly property bool rtl: Look.right_to_left
    function shown(part) { return colours && colours.length > offset + part ? colours[offset + part] : "transparent" }

    signal pointed(bool inside)
    signal picked()
    signal pressed_by_reader()

    readonly property int column: ((tile_index % 4) + 4) % 4
    // Which tile the grid hands a screen reader's focus to.
    readonly property int item_index: tile_index
    x: (rtl ? 3 - column : column) * (tile_width + 10)
    y: Math.floor(tile_index / 4) * 52
    width: tile_width
    height: 42
    Accessible.role: Accessible.RadioButton
    Accessible.name: name
    Accessible.checkable: true
    Accessible.checked: current
    Accessible.onPressAction: tile.pressed_by_reader()

    Rectangle {
        objectName: "frame"
        visible: tile.current || tile.hovered
        x: -4
        y: -4
        width: tile.tile_width + 8
        height: 32
        radius: 10
        color: "transparent"
        border.width: tile.current ? 2.5 : 2
        border.color: tile.current ? Look.accent : (Look.dark ? "#29ffffff" : "#1a000000")
    }

    Rectangle {
        objectName: "card"
        width: tile.tile_width
        height: 24
        radius: 6
        color: tile.shown(1)
        clip: true

        // The header band, its top corners following the card's.
        Rectangle {
            width: tile.tile_width
            height: 8
            radius: 6
            color: tile.shown(3)
        }
        Rectangle {
            y: 6
            width: tile.tile_width
            height: 2
            color: tile.shown(3)
        }
        Repeater {
            model: 2
            // qmllint disable unqualified
            PresetSampleRow {
                required property int index
                row_number: index
                tile_width: tile.tile_width
                icon_colour: tile.shown(2)
                text_colour: tile.shown(4)
            }
            // qmllint enable unqualified
        }
        Rectangle {
            objectName: "accent_dot"
            x: tile.rtl ? 6 : tile.tile_width - 14
            y: 14
            width: 8
            height: 8
            radius: 4
            color: tile.shown(0)
        }
    }
    // The card's edge over its clipped content.
    Rectangle {
        width: tile.tile_width
        height: 24
        radius: 6
        color: "transparent"
        border.width: 0.5
        border.color: Look.dark ? "#26ffffff" : "#26000000"
    }

    Text {
        objectName: "name"
        x: -5
        y: 28
        width: tile.tile_width + 10
        height: 14
        text: tile.name
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: tile.current ? 600 : 400
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        color: tile.current ? (Look.dark ? "#d9ffffff" : "#d9000000") : (Look.dark ? "#8cffffff" : "#80000000")
        Accessible.ignored: true
    }

    FocusHalo {
        x: -4
        y: -4
        width: tile.tile_width + 8
        height: 32
        radius: 10
        shown: tile.keyboard_current
    }

    MouseArea {
        id: pointer
        objectName: "pointer"
        width: tile.tile_width
        height: 42
        hoverEnabled: true
        onContainsMouseChanged: tile.pointed(containsMouse)
        onClicked: tile.picked()
    }
}
