import QtQuick
import Korvelin.App

// The label side of a setting: its label (cut with "…" when too long), "Like main menu" after
// it while `show_inherit`, and under it an optional one-line description; both lines centred
// vertically in the row. It draws no control; its implicit size is the size it wants.
Item {
    id: row
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string label: ""
    property color label_color: Look.dark ? "#d9ffffff" : "#d9000000"
    property string key: ""
    property bool show_inherit: false
    property string description: ""
    property color description_color: Look.dark ? "#8cffffff" : "#80000000"

    readonly property bool rtl: Look.right_to_left
    readonly property real inherit_width: inherit.item ? (inherit.item as InheritButton).implicitWidth : 0
    readonly property real inherit_height: inherit.item ? (inherit.item as InheritButton).implicitHeight : 0
    readonly property real line_height: Math.max(label_text.implicitHeight, inherit_height)
    readonly property real line_preferred_width: label_text.implicitWidth + (inherit.item ? 6 + inherit_width : 0)
    readonly property real description_height: description_text.item ? (description_text.item as Text).implicitHeight : 0
    readonly property real description_preferred_width: description_text.item
        ? (description_text.item as Text).implicitWidth : 0
    readonly property real shown_label_width: Math.max(0, Math.min(label_text.implicitWidth,
        width - (inherit.item ? 6 + inherit_width : 0)))
    readonly property real stack_y: Math.max(0, (height - implicitHeight) / 2)

    implicitWidth: Math.max(line_preferred_width, description_preferred_width)
    implicitHeight: line_height + description_height

    Text {
        id: label_text
        objectName: "label"
        x: row.rtl ? row.width - row.shown_label_width : 0
        y: row.stack_y
        width: row.shown_label_width
        height: row.line_height
        text: row.label
        textFormat: Text.PlainText
        color: row.label_color
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: row.rtl ? Text.AlignRight : Text.AlignLeft
        Accessible.role: Accessible.StaticText
        Accessible.name: row.label
    }

    Loader {
        id: inherit
        active: row.show_inherit
        x: row.rtl ? row.width - row.shown_label_width - 6 - row.inherit_width : row.shown_label_width + 6
        y: row.stack_y
        // Qt 6.4's Loader takes no bound components: the inline ones reach the row unbound.
        // qmllint disable unqualified
        sourceComponent: InheritButton {
            key: row.key
            width: implicitWidth
            height: row.line_height
        }
        // qmllint enable unqualified
    }

    Loader {
        id: description_text
        active: row.description !== ""
        y: row.stack_y + row.line_height
        width: row.width
        // qmllint disable unqualified
        sourceComponent: Text {
            objectName: "description"
            width: row.width
            text: row.description
            textFormat: Text.PlainText
            color: row.description_color
            font.pixelSize: 11
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: row.rtl ? Text.AlignRight : Text.AlignLeft
            Accessible.role: Accessible.StaticText
            Accessible.name: row.description
        }
        // qmllint enable unqualified
    }
}
