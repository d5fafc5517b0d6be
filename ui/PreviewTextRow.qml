import QtQuick
import Korvelin.App

// One line of the preview's text view. Prose wraps in the window's font without numbers, a
// word wider than the view inside itself; every other text is monospace, unwrapped, behind
// right-aligned line numbers, and every row is as wide as the longest line, so the whole text
// scrolls sideways as one block.
Item {
    id: row

    required property string text
    required property int index
    property bool prose: false
    property real view_width: 0
    property string default_family: ""
    property real line_number_width: 0
    property real digit_width: 0
    property real line_height: 0
    property int longest_line: 0

    readonly property real text_x: prose ? 14 : line_number_width + 20
    readonly property real row_height: prose ? Math.max(19, line_text.implicitHeight) : line_height
    readonly property real row_width: prose ? view_width
        : Math.max(view_width, digit_width * longest_line + line_number_width + 40)
    readonly property color ink: Look.dark ? "#ffffff" : "#1a1a1a"
    readonly property color muted_ink: Look.dark ? "#a0ffffff" : "#90000000"

    width: row_width
    height: row_height

    Text {
        objectName: "number"
        visible: !row.prose
        x: 8
        y: (row.row_height - height) / 2
        width: row.line_number_width
        font.family: "monospace"
        font.pixelSize: 13
        horizontalAlignment: Text.AlignRight
        color: row.muted_ink
        text: String(row.index + 1)
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: !visible
    }
    Text {
        id: line_text
        objectName: "line"
        x: row.text_x
        width: Math.max(row.row_width - row.text_x - 14, 0)
        font.family: row.prose ? row.default_family : "monospace"
        font.pixelSize: row.prose ? 14 : 13
        wrapMode: row.prose ? Text.Wrap : Text.NoWrap
        textFormat: Text.PlainText
        color: row.ink
        text: row.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
