import QtQuick
import Korvelin
import Korvelin.App

// The badge below a sample level's header while the separator's colour is pointed at in a style
// that draws no separator: only the glass style has that line.
Rectangle {
    id: note

    property StageMenuLevelBase level: null
    objectName: "stage_style_note"

    x: level.rtl ? 14 : level.level_width - width - 14
    y: level.header_height + 3
    width: label.implicitWidth + 12
    height: 18
    radius: 5
    color: Theme.background
    border.width: 1
    border.color: Theme.separator

    Text {
        id: label
        objectName: "style_note_text"
        x: (note.width - implicitWidth) / 2
        y: (18 - implicitHeight) / 2
        text: StageTexts.only_in_glass_style
        textFormat: Text.PlainText
        font.pixelSize: 10
        color: Theme.text
    }
}
