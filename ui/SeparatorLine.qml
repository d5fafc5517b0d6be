import QtQuick
import Korvelin.App

// The faint line of a separator entry without a label.
Item {
    id: part
    property MenuItemRowBase row
    width: row ? row.row_width : 0
    height: row ? row.row_height : 0

    HairlineRule {
        objectName: "rule"
        scale_factor: part.row ? part.row.scale_factor : 1
        x: 13
        width: Math.max(0, part.width - 26)
        y: (part.height - thickness) / 2
        color: Theme.secondary_text
        opacity: 0.4
    }
}
