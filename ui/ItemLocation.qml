import QtQuick
import Korvelin.App

// The folder of a search hit from a sub-folder, small, at the row's end; it tells the row the
// width it would take.
Text {
    id: location
    property MenuItemRowBase row
    readonly property real natural_width: metrics.advanceWidth
    text: row ? row.entry_location : ""
    textFormat: Text.PlainText
    color: row && row.highlighted ? Theme.selected_text : Theme.secondary_text
    font.pixelSize: row ? row.small_font_size : 12
    elide: Text.ElideRight
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Look.right_to_left ? Text.AlignLeft : Text.AlignRight
    TextMetrics {
        id: metrics
        font.pixelSize: location.font.pixelSize
        text: location.text
    }
}
