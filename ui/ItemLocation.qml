import QtQuick
import Korvelin.App

// The folder of a search hit from a sub-folder, small, at the row's end.
Text {
    property MenuItemRowBase row
    text: row ? row.entry.location : ""
    textFormat: Text.PlainText
    color: row && row.highlighted ? Theme.selected_text : Theme.secondary_text
    font.pixelSize: row ? row.small_font_size : 12
    elide: Text.ElideRight
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Look.right_to_left ? Text.AlignLeft : Text.AlignRight
}
