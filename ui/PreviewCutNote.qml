import QtQuick
import Korvelin.App

// Below the header: only the start of the text is shown (its first lines, or the start of its
// size).
Text {
    required property PreviewModel preview
    height: 26
    font.pixelSize: 12
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignTop
    color: Look.dark ? "#a0ffffff" : "#90000000"
    text: (Texts.preview_close, Texts.text_cut_note(preview.cut_line_limit, preview.cut_size_text))
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
