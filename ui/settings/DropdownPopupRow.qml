import QtQuick
import Korvelin.App

// One 24 px row of a drop-down's option list: a check mark before the chosen option, the
// accent behind the highlighted one. It tells the list where the pointer is over it, which
// decides the highlight; a click or a screen reader's press chooses it.
Item {
    id: row
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property int row_index: 0
    property string text: ""
    property int highlighted_index: -1
    property int current_index: -1
    readonly property bool highlighted: row_index === highlighted_index
    readonly property bool chosen_row: row_index === current_index
    // Which row the list hands a screen reader's focus to.
    readonly property int item_index: row_index
    readonly property bool rtl: Look.right_to_left
    readonly property color text_colour: highlighted ? Look.accent_text : (Look.dark ? "#d9ffffff" : "#d9000000")

    // The pointer over the row, at a point of the window; and off it.
    signal pointer_at(int index, point at)
    signal pointer_left(int index)
    signal chosen(int index)

    height: 24
    Accessible.role: Accessible.ListItem
    Accessible.name: text
    Accessible.selectable: true
    Accessible.selected: chosen_row
    Accessible.onPressAction: chosen(row_index)

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: row.highlighted ? Look.accent : "transparent"
    }

    SettingsPathIcon {
        objectName: "check_mark"
        visible: row.chosen_row
        x: (row.rtl ? row.width - 6 - 16 : 6) + 2
        y: 6
        width: 12
        height: 12
        path: "M 3 10.5 L 8 15 L 17 5"
        stroke_width: 2.6
        color: row.text_colour
    }

    Text {
        objectName: "text"
        x: row.rtl ? 14 : 26
        width: Math.max(row.width - 40, 0)
        height: 24
        text: row.text
        textFormat: Text.PlainText
        color: row.text_colour
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: row.rtl ? Text.AlignRight : Text.AlignLeft
        maximumLineCount: 1
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        function tell() { if (containsMouse) row.pointer_at(row.row_index, mapToItem(null, mouseX, mouseY)) }
        onContainsMouseChanged: if (containsMouse) tell(); else row.pointer_left(row.row_index)
        onPositionChanged: tell()
        onClicked: row.chosen(row.row_index)
    }
}
