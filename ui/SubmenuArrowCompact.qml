import QtQuick

// The chevron over an icon-only tile, at the side where the submenus open.
RowGlyphImage {
    property MenuItemRowBase row
    // Hidden, it draws no glyph.
    property bool shown: true
    visible: shown
    x: !row ? 0 : row.opens_left ? 3 : row.row_width - 7
    y: row ? (row.row_height - 7) / 2 : 0
    width: 4
    height: 7
    scale_factor: row ? row.scale_factor : 1
    glyph: !row || !shown ? "" : row.opens_left ? "chevron_left" : "chevron_right"
    colour: row ? row.dim_colour : "transparent"
    stroke: 1.4
}
