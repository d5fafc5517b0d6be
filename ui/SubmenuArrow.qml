import QtQuick

// The chevron of an entry that opens as a submenu, pointing where the submenus open.
RowGlyphImage {
    property MenuItemRowBase row
    // Hidden, it draws no glyph.
    property bool shown: true
    visible: shown
    y: row ? (row.row_height - 10) / 2 : 0
    width: 6
    height: 10
    scale_factor: row ? row.scale_factor : 1
    glyph: !row || !shown ? "" : row.opens_left ? "chevron_left" : "chevron_right"
    colour: row ? row.dim_colour : "transparent"
    stroke: 1.4
}
