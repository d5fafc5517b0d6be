import QtQuick
import Korvelin.App

// One typed line of a formatted document (Markdown, a mail): a paragraph, a heading, a list
// item or task, a quote, a code or table line, a rule or a labelled header field. Its text is
// styled text, or plain text shown as it is (a code or table line); links keep the accent
// colour and are not followed.
Item {
    id: row

    required property string marker
    required property string text
    required property int kind
    required property int level
    required property bool gap_before
    required property bool bold
    required property bool plain
    required property int index
    property real view_width: 0
    property string default_family: ""

    readonly property bool is_code: kind === 4 || kind === 6
    readonly property bool is_task_box: marker === "☐" || marker === "☑"
    readonly property real top_gap: gap_before ? (kind === 1 ? 16 : 8) : 0
    readonly property real text_x: kind === 2 ? level * 20 + 34 : kind === 3 ? 26 : kind === 7 ? 110 : is_code ? 22 : 14
    readonly property real text_y: top_gap + (is_code ? 2 : 1)
    readonly property real row_height: kind === 5 ? top_gap + 13
        : Math.max(17, line_text.implicitHeight) + top_gap + (is_code ? 4 : 2) + (kind === 1 && level < 3 ? 6 : 0)
    readonly property color ink: Look.dark ? "#ffffff" : "#1a1a1a"
    readonly property color muted_ink: Look.dark ? "#a0ffffff" : "#90000000"
    readonly property color code_tint: Look.dark ? "#14ffffff" : "#0d000000"
    readonly property color line_tint: Look.dark ? "#1affffff" : "#1a000000"

    width: view_width
    height: row_height

    // The text element reads its text anew only when the text changes, not its format: both
    // are set here, in this order. Styled text goes into its document in one edit, once the
    // element is complete (its completion would put its own text in again).
    property bool complete: false
    function show_text() {
        if (!complete)
            return
        line_text.text = ""
        line_text.textFormat = plain ? TextEdit.PlainText : TextEdit.MarkdownText
        if (plain)
            line_text.text = text
        else
            styled_fill.show(text)
    }
    onTextChanged: show_text()
    onPlainChanged: show_text()
    Component.onCompleted: {
        complete = true
        show_text()
    }

    Rectangle {
        objectName: "codeBox"
        visible: row.is_code
        x: 14
        y: row.top_gap
        width: row.view_width - 28
        height: row.row_height - row.top_gap
        color: row.code_tint
    }
    Rectangle {
        objectName: "quoteBar"
        visible: row.kind === 3
        x: 14
        y: row.top_gap
        width: 3
        height: row.row_height - row.top_gap
        color: row.line_tint
    }
    Rectangle {
        objectName: "rule"
        visible: row.kind === 5 || (row.kind === 1 && row.level < 3)
        x: 14
        y: row.row_height - 4
        width: row.view_width - 28
        height: 1
        color: row.line_tint
    }
    Text {
        objectName: "marker"
        visible: row.kind === 2 && !row.is_task_box
        x: row.level * 20 + 14
        y: row.text_y
        width: 20
        font.pixelSize: 14
        color: row.ink
        text: row.marker
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: !visible
    }
    Rectangle {
        objectName: "taskBox"
        visible: row.is_task_box
        x: row.level * 20 + 14
        y: row.text_y + 3
        width: 13
        height: 13
        radius: 3
        border.width: 1.5
        readonly property bool ticked: row.marker === "☑"
        color: ticked ? Look.accent : "transparent"
        border.color: ticked ? Look.accent : row.muted_ink
        PathIcon {
            objectName: "tick"
            visible: parent.ticked
            x: 2
            y: 2
            width: 9
            height: 9
            // The tick's 9 × 9 design in the 14 × 14 box of path icons.
            commands: "M 2.333 7.467 L 5.6 10.733 L 11.667 3.422"
            stroke_colour: Look.accent_text
            stroke: 2.333
        }
    }
    Text {
        objectName: "label"
        visible: row.kind === 7
        x: 14
        y: row.text_y
        width: 92
        font.pixelSize: 14
        color: row.muted_ink
        text: row.marker
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: !visible
    }
    TextEdit {
        id: line_text
        objectName: "line"
        x: row.text_x
        y: row.text_y
        width: Math.max(row.view_width - row.text_x - (row.is_code ? 22 : 14), 0)
        // A table line stays one line: what passes the right edge is cut, with "…" there.
        height: row.kind === 6 ? Math.min(implicitHeight, single_line.implicitHeight) : implicitHeight
        clip: row.kind === 6
        readOnly: true
        selectByMouse: true
        activeFocusOnPress: false
        // A word wider than the view (a checksum, a key) breaks where it must: nothing
        // scrolls sideways to its end.
        wrapMode: row.kind === 6 ? TextEdit.NoWrap : TextEdit.Wrap
        font.family: row.is_code ? "monospace" : row.default_family
        // Strong through the font, not through stars around the text: a heading that ends in
        // " *" or a backslash would keep the stars and lose the weight.
        font.bold: row.bold
        font.pixelSize: row.kind === 1 ? (row.level === 1 ? 22 : row.level === 2 ? 19 : row.level === 3 ? 16 : 14)
                      : row.is_code ? 13 : 14
        color: row.kind === 3 ? row.muted_ink : row.ink
        selectionColor: DesktopPalette.accent
        selectedTextColor: DesktopPalette.accent_text
        Accessible.role: Accessible.StaticText
        Accessible.name: getText(0, length)

        StyledTextFill {
            id: styled_fill
            document: line_text.textDocument
        }
        StyledTextLinks {
            document: line_text.textDocument
            colour: Look.accent
        }
    }
    // The height of one line of the table's font.
    Text {
        id: single_line
        visible: false
        font: line_text.font
        text: "X"
    }
    Rectangle {
        objectName: "ellipsis"
        visible: row.kind === 6 && line_text.contentWidth > line_text.width
        x: line_text.x + line_text.width - width
        y: line_text.y
        width: dots.implicitWidth + 4
        height: line_text.height
        // The code tint over the window's face, opaque, so the cut text ends under it.
        color: Qt.tint(Look.dark ? "#2c2c2c" : "#f9f9f9", row.code_tint)
        Text {
            id: dots
            x: 4
            font: line_text.font
            color: line_text.color
            text: "…"
        }
    }
}
