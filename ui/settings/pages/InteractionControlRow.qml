import QtQuick
import Korvelin
import Korvelin.App

// A row of the Interaction page that places its label and its controls itself: the label (and
// a second line) at the leading side, the controls at the trailing side, or under the label
// when both do not fit beside each other. Dimmed and closed to input while its setting is
// pinned or cannot be set for the edited menu.
Item {
    id: row
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string label: ""
    property string description: ""
    property string key: ""
    property string note: ""
    // The controls' own width; they are laid out inside a box of it, 22 high.
    property real control_width: 0
    // The least height beside each other.
    property real least_height: 26
    default property alias controls: control_area.data

    readonly property bool rtl: Look.right_to_left
    // Measured apart from the label's own row, whose size follows its width: one line of
    // label, one of description.
    readonly property real label_height: Math.ceil(label_font.height)
                                         + (description !== "" ? Math.ceil(description_font.height) : 0)
    readonly property real label_width: Math.ceil(Math.max(label_metrics.advanceWidth,
                                                           description !== "" ? description_metrics.advanceWidth : 0))
    readonly property bool stacked: label_width + control_width + 28 > width
    readonly property bool blocked: row_note.blocked

    implicitHeight: stacked ? row.label_height + 22 + 6
                            : Math.max(row.label_height + 4, 22 + 4, least_height)

    HoverHandler {
        id: hover
    }

    TextMetrics {
        id: label_metrics
        text: row.label
    }
    TextMetrics {
        id: description_metrics
        font.pixelSize: 11
        text: row.description
    }
    FontMetrics {
        id: label_font
    }
    FontMetrics {
        id: description_font
        font.pixelSize: 11
    }

    Item {
        objectName: "row_layer"
        width: row.width
        height: row.height
        opacity: row.blocked ? 0.45 : 1

        Item {
            id: label_row
            objectName: "row"
            x: row.rtl ? row.width - 10 - width : 10
            y: row.stacked ? 2 : 0
            width: Math.max(0, row.stacked ? row.width - 16 : row.width - 28 - row.control_width)
            height: row.stacked ? row.label_height : row.height

            Text {
                id: label_text
                objectName: "label"
                y: Math.max(0, (label_row.height - row.label_height) / 2)
                width: label_row.width
                height: Math.ceil(label_font.height)
                text: row.label
                textFormat: Text.PlainText
                color: Look.dark ? "#d9ffffff" : "#d9000000"
                elide: Text.ElideRight
                maximumLineCount: 1
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: row.rtl ? Text.AlignRight : Text.AlignLeft
                Accessible.role: Accessible.StaticText
                Accessible.name: row.label
            }
            Text {
                objectName: "description"
                visible: row.description !== ""
                y: label_text.y + label_text.height
                width: label_row.width
                text: row.description
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: Look.dark ? "#8cffffff" : "#80000000"
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: row.rtl ? Text.AlignRight : Text.AlignLeft
                Accessible.role: Accessible.StaticText
                Accessible.name: row.description
                Accessible.ignored: !visible
            }
        }

        Item {
            id: control_area
            objectName: "controls"
            x: row.rtl ? 6 : row.width - 6 - row.control_width
            y: row.stacked ? row.height - 2 - 22 : 2
            width: row.control_width
            height: row.stacked ? 22 : row.height - 4
            // The keys and a screen reader reach no control the cover keeps from the pointer.
            enabled: !row.blocked
        }

        MouseArea {
            objectName: "lock_cover"
            width: row.width
            height: row.height
            enabled: row.blocked
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            cursorShape: Qt.ForbiddenCursor
        }
    }

    SettingNote {
        id: row_note
        width: row.width
        height: row.height
        key: row.key
        note: row.note
        pointer_hover: hover.hovered
    }
}
