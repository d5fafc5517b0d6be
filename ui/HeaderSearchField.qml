import QtQuick

// The search field inside a level's header bar, in the header's colours. The header bar
// places it in its content row and passes its own width.
LevelSearchBox {
    property real header_width: 0
    objectName: "header_search_field"
    x: 8
    y: 2
    width: header_width - 16
    height: level ? level.base_row_height : 0
}
