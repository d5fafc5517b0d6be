import QtQuick
import Korvelin
import Korvelin.App

// A run of the menu's colour parts in two columns, filled row by row or column by column; an
// entry's activation comes out as `picked` with its colour part.
Item {
    id: grid
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property int count: ColourPartNames.part_labels.length
    property int first_slot: 0
    property bool column_major: false

    signal picked(int slot)

    Repeater {
        model: Math.max(grid.count, 0)
        // qmllint disable unqualified
        ColourPartEntry {
            required property int index
            objectName: "colour_part_" + (grid.first_slot + index)
            entry_index: index
            entry_count: Math.max(grid.count, 0)
            first_slot: grid.first_slot
            column_major: grid.column_major
            grid_width: grid.width
            onClicked: grid.picked(slot)
        }
        // qmllint enable unqualified
    }
}
