import QtQuick
import Korvelin.App

// A small grey label of the preview's header (picture size, page counter, zoom).
Text {
    textFormat: Text.PlainText
    height: 28
    font.pixelSize: 13
    verticalAlignment: Text.AlignVCenter
    color: Look.dark ? "#a0ffffff" : "#90000000"
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
