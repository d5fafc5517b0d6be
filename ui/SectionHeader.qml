import QtQuick
import Korvelin.App

// A separator entry: without a label the faint line across the row; with one the fold chevron,
// the label and the line over the rest of the row, reversed in a mirrored row.
Item {
    id: part
    property MenuItemRowBase row
    readonly property bool labelled: row !== null && row.entry.name !== ""
    objectName: labelled ? "SectionHeader" : "SeparatorLine"
    width: row ? row.row_width : 0
    height: row ? row.row_height : 0

    readonly property bool mirrored: row ? row.mirrored : false
    readonly property color label_colour: row && row.highlighted ? Theme.selected_text : Theme.secondary_text
    readonly property real room: Math.max(0, width - 2 * 13 - 8 - 2 * 6)
    readonly property real label_width: labelled ? Math.min(Math.ceil(label.implicitWidth), room) : 0
    readonly property real rule_width: labelled ? Math.max(0, room - label_width) : Math.max(0, width - 26)
    // Cells from the left: chevron, label, rule; rule, label, chevron when mirrored.
    readonly property real chevron_x: mirrored ? width - 13 - 8 : 13
    readonly property real label_x: mirrored ? 13 + rule_width + 6 : 13 + 8 + 6
    readonly property real rule_x: !labelled || mirrored ? 13 : 13 + 8 + 6 + label_width + 6

    RowGlyphImage {
        objectName: "chevron"
        visible: part.labelled
        x: part.chevron_x
        y: (part.height - 8) / 2
        width: 8
        height: 8
        scale_factor: part.row ? part.row.scale_factor : 1
        glyph: !part.labelled ? "" : !part.row.entry.folded ? "fold_open"
            : part.mirrored ? "fold_closed_mirrored" : "fold_closed"
        colour: part.label_colour
        stroke: 1.4
    }
    Text {
        id: label
        objectName: "label"
        visible: part.labelled
        x: part.label_x
        width: part.label_width
        height: part.height
        text: part.labelled ? part.row.entry.name : ""
        textFormat: Text.PlainText
        font.pixelSize: part.row ? part.row.small_font_size : 12
        font.weight: 600
        color: part.label_colour
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: part.mirrored ? Text.AlignRight : Text.AlignLeft
    }
    HairlineRule {
        objectName: "rule"
        scale_factor: part.row ? part.row.scale_factor : 1
        x: part.rule_x
        width: part.rule_width
        y: (part.height - thickness) / 2
        color: Theme.secondary_text
        opacity: 0.4
    }
}
