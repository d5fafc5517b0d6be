import QtQuick
import Korvelin.App

// One 18 × 18 swatch of the colour picker's grid: its colour, a slash for the default entry,
// a ring while it is the colour the settings hold, the focus halo while highlighted.
Item {
    id: swatch
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string code: ""
    property int swatch_index: 0
    // The grid's code of the colour the settings hold, and its highlighted swatch.
    property string current_code: ""
    property int highlighted: -1
    readonly property bool selected: code === current_code
    readonly property bool default_entry: code === ""
    readonly property string label: default_entry ? SettingsTexts.standard : code

    // It was created as the colour the settings hold.
    signal highlight_wanted(int index)
    // The pointer over it, at a point of the window; and off it.
    signal pointer_at(int index, point at)
    signal pointer_left(int index)
    signal picked(string code)

    width: 18
    height: 18

    Component.onCompleted: if (selected) highlight_wanted(swatch_index)

    Rectangle {
        id: face
        objectName: "face"
        anchors.fill: parent
        radius: 4
        color: swatch.default_entry ? "transparent" : ColourText.hex_to_colour(swatch.code)
        border.width: 0.5
        border.color: Look.dark ? "#4dffffff" : "#33000000"
        // Which swatch the grid hands a screen reader's focus to.
        readonly property int item_index: swatch.swatch_index
        Accessible.role: Accessible.ListItem
        Accessible.name: swatch.label
        Accessible.selectable: true
        Accessible.selected: swatch.selected
        Accessible.onPressAction: swatch.picked(swatch.code)
    }

    SettingsPathIcon {
        objectName: "slash"
        visible: swatch.default_entry
        anchors.fill: parent
        view_width: 18
        view_height: 18
        path: "M 4.5 13.5 L 13.5 4.5"
        stroke_width: 1
        color: Look.dark ? "#40ffffff" : "#40000000"
    }

    Rectangle {
        objectName: "ring"
        visible: swatch.selected
        x: -3
        y: -3
        width: 24
        height: 24
        radius: 7
        color: "transparent"
        border.width: 1.5
        border.color: Look.dark ? "#d9ffffff" : "#d9000000"
    }

    FocusHalo {
        anchors.fill: parent
        radius: 4
        shown: swatch.swatch_index === swatch.highlighted
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        function tell() { if (containsMouse) swatch.pointer_at(swatch.swatch_index, mapToItem(null, mouseX, mouseY)) }
        onContainsMouseChanged: if (containsMouse) tell(); else swatch.pointer_left(swatch.swatch_index)
        onPositionChanged: tell()
        onClicked: swatch.picked(swatch.code)
    }
}
