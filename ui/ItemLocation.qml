import QtQuick

// The folder of a search hit from a sub-folder, small, at the row's end.
Text {
    property Item row
    text: row ? row.entry.location : ""
    textFormat: Text.PlainText
    color: row && row.highlighted ? theme.selected_text : theme.secondary_text
    font.pixelSize: row ? row.small_font_size : 12
    elide: Text.ElideRight
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: look.right_to_left ? Text.AlignLeft : Text.AlignRight
}
