import QtQuick
import Korvelin.App

// The entry's name on the icon side of its cell, cut with an ellipsis; tells the row when it
// had to be cut.
Text {
    property MenuItemRowBase row
    readonly property bool cut: row ? width < implicitWidth : implicitWidth > 0
    text: row ? row.entry.name : ""
    textFormat: Text.PlainText
    color: row ? row.name_colour : "black"
    font.pixelSize: row ? row.text_size : 12
    elide: Text.ElideRight
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Look.right_to_left ? Text.AlignRight : Text.AlignLeft
    onCutChanged: if (row) row.name_elided = cut
    Component.onCompleted: if (row) row.name_elided = cut
}
