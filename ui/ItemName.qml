import QtQuick
import Korvelin.App

// The entry's name on the icon side of its cell, cut with an ellipsis; while a search marks its
// matches, the name with them in bold at the name's own size, so the row does not jump when a
// search starts. Tells the row when it had to be cut.
Text {
    property MenuItemRowBase row
    // Hidden, it lays out no text.
    property bool shown: true
    readonly property bool marked: row !== null && row.entry_has_marks
    readonly property bool cut: row ? width < implicitWidth : implicitWidth > 0
    objectName: marked ? "ItemNameHighlighted" : "ItemName"
    visible: shown
    text: !row || !shown ? "" : marked ? row.entry_marks : row.entry_name
    textFormat: marked ? Text.StyledText : Text.PlainText
    linkColor: "#ff0000"
    color: row ? row.name_colour : "black"
    font.pixelSize: row ? row.name_pixel_size : 12
    elide: Text.ElideRight
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Look.right_to_left ? Text.AlignRight : Text.AlignLeft
    onCutChanged: if (row && shown) row.name_elided = cut
}
