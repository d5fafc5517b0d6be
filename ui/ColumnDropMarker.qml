import QtQuick
import Korvelin.App

// Where a dragged entry would land in a grid line: a bar at the left edge of that cell.
Rectangle {
    property LevelBodyBase body: null
    property real line_height: 0

    x: body.drop_column * body.column_width + 5
    y: 4
    width: 2
    height: line_height - 8
    color: Theme.accent
}
