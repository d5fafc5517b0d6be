import QtQuick
import Korvelin.App

// An accent disc with an arrow at the row's end (top-right corner of an icon-only tile).
Item {
    id: part
    property MenuItemRowBase row
    readonly property bool names_shown: MenuGlobals.names_shown
    readonly property bool mirrored: row ? row.mirrored : false
    width: 16
    height: 16
    x: !row ? 0 : !names_shown ? row.row_width - 17 : mirrored ? row.inset + 4 : row.row_width - row.inset - 20
    y: !row ? 0 : names_shown ? (row.row_height - 16) / 2 : 1

    RowShadow {
        radius: 8
        blur: 2
        colour: Theme.accent
        x: -reach
        y: -reach
        width: 16 + 2 * reach
        height: 16 + 2 * reach
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.accent
    }
    RowGlyphImage {
        objectName: "arrow"
        x: 3
        y: 3
        width: 10
        height: 10
        scale_factor: part.row ? part.row.scale_factor : 1
        glyph: part.mirrored ? "badge_arrow_mirrored" : "badge_arrow"
        colour: Theme.accent_text
        stroke: 1.6
    }
}
