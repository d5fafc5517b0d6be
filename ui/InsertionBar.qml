import QtQuick
import Korvelin.App

// Where a reordered entry would land: across the row's top edge, or its bottom edge.
Rectangle {
    property MenuItemRowBase row
    x: 10
    width: row ? row.row_width - 20 : 0
    height: 2
    y: !row || row.drop_before ? -1 : row.row_height - 1
    radius: 1
    color: Theme.accent
}
