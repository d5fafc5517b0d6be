import QtQuick

// The search line at the bottom of a level: the level's search field in the body's colours.
Item {
    id: line
    property LevelBodyBase body: null
    readonly property LevelViewBase level: body ? body.level : null

    objectName: "level_search_field"
    x: body ? body.b - 1 : 0
    y: body ? body.search_y : 0
    width: body ? body.inner_width : 0
    height: level ? body.base_row_height + 6 : 6

    LevelSearchBox {
        objectName: "search_field"
        x: 8
        y: 2
        width: line.width - 16
        height: line.body ? line.body.base_row_height : 0
        on_header: false
        level: line.level
    }
}
