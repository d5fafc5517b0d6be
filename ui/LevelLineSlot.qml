import QtQuick
import Korvelin.App

// One recycled line slot: shows whichever line of the visible window is congruent to its index,
// so scrolling by a line gives only the leaving slot a new line.
Item {
    id: slot

    property LevelBodyBase body: null
    property int slot_index: 0
    readonly property int line_index: LevelParts.slot_line_index(slot_index, body.first_visible_row, body.rendered_row_count)
    readonly property var line: (body.lines_revision, body.line_record(line_index))
    readonly property bool shown: line_index < body.line_count

    x: 0
    y: line.y
    width: body.viewport_width
    height: line.height
    visible: shown

    // The inline components of the Repeater and the Loader reach the slot through the file's scope,
    // unbound: Qt 6.4's Loader refuses bound components, so qmllint is told so at each.
    Repeater {
        model: slot.shown ? Math.max(slot.line.count, 0) : 0
        EntryCell { required property int index; body: slot.body; line: slot.line; cell_index: index }  // qmllint disable unqualified
    }

    Loader {
        active: slot.body.drop_marker_shown && slot.line_index === slot.body.drop_line
        sourceComponent: ColumnDropMarker { body: slot.body; line_height: slot.line.height }  // qmllint disable unqualified
    }
}
