import QtQuick

// One display line of the level's list view: its entries side by side, each the level's row
// widget, which reads its entry and its state through this slot. The view hands a line leaving
// the view to the next one coming in, so scrolling makes no rows. A spare line holds its row
// widgets unseen for a level still to come.
Item {
    id: slot

    required property int index
    required property var line
    required property var entries
    required property bool spare
    property LevelBodyBase body: null
    readonly property int line_index: index
    // The row widgets of the line, in cell order.
    readonly property alias cells: cell_repeater

    width: body ? body.viewport_width : 0
    height: line.height
    visible: !spare

    Repeater {
        id: cell_repeater
        model: slot.body ? Math.max(slot.line.count, 0) : 0
        delegate: slot.body && slot.body.level ? slot.body.level.shown_row_component : null
    }

    // The inline component of the Loader reaches the slot through the file's scope, unbound: the
    // Loader of the Qt we build on refuses bound components, so qmllint is told so.
    Loader {
        active: slot.body !== null && slot.body.drop_marker_shown && slot.line_index === slot.body.drop_line
        sourceComponent: ColumnDropMarker { body: slot.body; line_height: slot.line.height }  // qmllint disable unqualified
    }
}
