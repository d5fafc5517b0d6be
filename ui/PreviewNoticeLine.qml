import QtQuick
import Korvelin.App

// Why the preview shows little or nothing: loading, online only, gone, no access, a missing
// link target, from the internet, a missing codec, a password.
Text {
    required property PreviewModel preview
    font.pixelSize: 14
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignTop
    wrapMode: Text.WordWrap
    color: Look.dark ? "#a0ffffff" : "#90000000"
    textFormat: Text.PlainText
    text: {
        const texts = Texts.preview_notice_texts
        const index = preview.notice_index
        return index >= 0 && index < texts.length ? texts[index] : ""
    }
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
