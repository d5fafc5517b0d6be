import QtQuick
import Korvelin.App

// The name with its search matches in bold, at the name's own size, so the row does not jump
// when a search starts.
Text {
    property MenuItemRowBase row
    readonly property bool cut: row ? width < implicitWidth : implicitWidth > 0
    text: row ? row.entry.marks : ""
    textFormat: Text.StyledText
    linkColor: "#ff0000"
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
