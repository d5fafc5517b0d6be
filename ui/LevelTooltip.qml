import QtQuick
import Korvelin.App

// The box beside a resting pointer's entry: its full name, its path and a desktop entry's
// comment. Opaque, so it stays readable over a translucent menu.
Item {
    id: tip
    objectName: "level_tooltip"

    property LevelBodyBase body: null
    readonly property LevelViewBase level: body.level
    readonly property entryRow entry: body.geometry.tooltip_entry
    readonly property levelLine entry_line: body.geometry.tooltip_line
    readonly property real line_top: body.list_origin_y + entry_line.y
    readonly property bool has_comment: body.tooltip_comment !== ""
    // The texts' widths unwrapped: a wrapped text's own width follows the box's.
    readonly property real box_width: Math.min(body.level_width - 12,
        Math.ceil(Math.max(name_size.advanceWidth, path_size.advanceWidth,
                           has_comment ? comment_size.advanceWidth : 0)) + 16)
    readonly property real box_height: 4 + name_text.implicitHeight + 1 + path_text.implicitHeight + 1
                                       + (has_comment ? comment_text.implicitHeight : 0) + 4
    readonly property bool margin: level.columns >= 2
        || LevelParts.row_spans_full_width(level.columns, body.names_shown, entry.separator)
    readonly property real radius: Theme.retro_style ? 0 : 8

    x: LevelParts.tooltip_box_x(body.list_x, LevelParts.row_content_x(level.columns, body.names_shown, entry.separator,
                                                                      entry.column, body.column_width),
                                margin, body.level_width, box_width)
    y: LevelParts.tooltip_box_y(line_top, entry_line.height, box_height, body.height)
    width: box_width
    height: box_height

    TextMetrics { id: name_size; font: name_text.font; text: name_text.text }
    TextMetrics { id: path_size; font: path_text.font; text: path_text.text }
    TextMetrics { id: comment_size; font: comment_text.font; text: comment_text.text }

    RowShadow {
        x: -reach
        y: -reach
        width: tip.width + 2 * reach
        height: tip.height + 2 * reach
        radius: tip.radius
        blur: 4
        colour: Qt.rgba(0, 0, 0, 48 / 255)
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.background
        border.width: 1
        border.color: Theme.border
        radius: tip.radius
    }
    Text {
        id: name_text
        x: 8
        y: 4
        width: tip.box_width - 16
        text: tip.entry.name
        // Names, paths and a launcher's comment come from the files: "<u>x" is no markup.
        textFormat: Text.PlainText
        color: Theme.text
        // Whole: the box is where a name that the row cuts is read to its end.
        wrapMode: Text.Wrap
    }
    Text {
        id: path_text
        x: 8
        y: name_text.y + name_text.implicitHeight + 1
        width: tip.box_width - 16
        text: tip.body.tooltip_path
        textFormat: Text.PlainText
        font.pixelSize: 0.85 * (Application.font.pixelSize > 0 ? Application.font.pixelSize : 12)
        color: Theme.secondary_text
        elide: Text.ElideRight
        wrapMode: Text.Wrap
        maximumLineCount: 2
    }
    Text {
        id: comment_text
        visible: tip.has_comment
        x: 8
        y: path_text.y + path_text.implicitHeight + 1
        width: tip.box_width - 16
        text: tip.body.tooltip_comment
        textFormat: Text.PlainText
        color: Theme.text
        elide: Text.ElideRight
        wrapMode: Text.Wrap
        maximumLineCount: 3
    }
}
