import QtQuick

// A white rounded square with a bent arrow in the icon's bottom-left corner.
Item {
    id: part
    property MenuItemRowBase row
    readonly property real icon_size: row ? row.icon_cell_width : 0
    readonly property real side: 0.45 * icon_size
    x: 0
    y: row ? row.row_height / 2 + icon_size / 2 - side : 0
    width: side
    height: side

    RowShadow {
        radius: 3
        blur: 1
        colour: "#40000000"
        x: -reach
        y: -reach
        width: part.side + 2 * reach
        height: part.side + 2 * reach
    }
    Rectangle {
        anchors.fill: parent
        radius: 3
        color: "#ffffff"
    }
    RowGlyphImage {
        objectName: "arrow"
        x: 0.0675 * part.icon_size
        y: 0.0675 * part.icon_size
        width: 0.315 * part.icon_size
        height: 0.315 * part.icon_size
        scale_factor: part.row ? part.row.scale_factor : 1
        glyph: "link_arrow"
        colour: "#000000"
        stroke: 1.2
    }
}
