import QtQuick
import Korvelin.App

// One display line of the level's list view: its entries side by side. The view hands a line
// leaving the view to the next one coming in, so scrolling makes no rows.
Item {
    id: slot

    required property int index
    required property var line
    required property var entries
    property LevelBodyBase body: null
    readonly property int line_index: index
    // While a reused slot takes its new line, its entries may still be the old line's.
    property entryRow no_entry

    width: body ? body.viewport_width : 0
    height: line.height

    // The inline components of the Repeater and the Loader reach the slot through the file's scope,
    // unbound: Qt 6.4's Loader refuses bound components, so qmllint is told so at each.
    Repeater {
        model: slot.body ? Math.max(slot.line.count, 0) : 0
        EntryCell { required property int index; body: slot.body; line: slot.line; entry: slot.entries[index] ?? slot.no_entry; cell_index: index }  // qmllint disable unqualified
    }

    Loader {
        active: slot.body !== null && slot.body.drop_marker_shown && slot.line_index === slot.body.drop_line
        sourceComponent: ColumnDropMarker { body: slot.body; line_height: slot.line.height }  // qmllint disable unqualified
    }
}
