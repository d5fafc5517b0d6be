import QtQuick
import Korvelin
import Korvelin.App

// A row of the Advanced page that acts instead of holding a value: its label (and a second
// line while `description` is not empty) at the leading side, one or two buttons at the
// trailing side, or the buttons below the label when both do not fit beside each other (the
// second under the first when the two do not fit beside each other either).
// Mirrored by itself in right-to-left languages, the two buttons trading places too.
Item {
    id: row
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string label: ""
    property string description: ""
    // The row's help for the stage and the key it publishes.
    property string note: ""
    property string help_key: ""
    property string first_text: ""
    // Empty: the row has one button.
    property string second_text: ""
    property bool first_enabled: true

    signal first_clicked()
    signal second_clicked()

    readonly property bool rtl: Look.right_to_left
    readonly property bool two_buttons: second_text !== ""
    readonly property real first_width: first.implicitWidth
    readonly property real second_width: second.item ? (second.item as PushButton).implicitWidth : 0
    readonly property real group_width: two_buttons ? first_width + 6 + second_width : first_width
    // Measured apart from the label's own row, whose size follows its width: one line of
    // label, the description's lines (a long one, such as an error with its address, wraps
    // rather than hide its end).
    readonly property real label_height: Math.ceil(label_font.height)
                                         + (description !== "" ? Math.ceil(description_font.height) * Math.max(1, description_text.lineCount) : 0)
    readonly property real label_width: Math.ceil(Math.max(label_metrics.advanceWidth,
                                                           description !== "" ? description_metrics.advanceWidth : 0))
    readonly property bool stacked: label_width + group_width + 28 > width
    // Below the label and still too wide side by side, the second button goes under the first.
    readonly property bool buttons_apart: two_buttons && stacked && group_width + 12 > width
    readonly property real shown_group_width: buttons_apart ? Math.max(first_width, second_width) : group_width
    readonly property bool blocked: row_note.blocked

    implicitHeight: stacked ? row.label_height + 28 + (buttons_apart ? 28 : 0)
                            : Math.max(row.label_height + 4, description !== "" ? 36 : 26)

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
            width: Math.max(0, row.stacked ? row.width - 16 : row.width - 28 - row.group_width)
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
                id: description_text
                objectName: "description"
                visible: row.description !== ""
                y: label_text.y + label_text.height
                width: label_row.width
                text: row.description
                // Result lines quote file names and what a refused file holds.
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: Look.dark ? "#8cffffff" : "#80000000"
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                horizontalAlignment: row.rtl ? Text.AlignRight : Text.AlignLeft
                Accessible.role: Accessible.StaticText
                Accessible.name: row.description
                Accessible.ignored: !visible
            }
        }

        Item {
            id: group
            objectName: "buttons"
            x: row.rtl ? 6 : row.width - 6 - row.shown_group_width
            y: row.stacked ? row.height - 24 - (row.buttons_apart ? 28 : 0) : 2
            width: row.shown_group_width
            height: row.stacked ? (row.buttons_apart ? 50 : 22) : row.height - 4

            PushButton {
                id: first
                objectName: "first_button"
                x: row.buttons_apart ? (row.rtl ? 0 : group.width - width)
                   : row.rtl && row.two_buttons ? row.second_width + 6 : 0
                y: row.buttons_apart ? 0 : Math.max(group.height - 22, 0) / 2
                width: implicitWidth
                height: 22
                text: row.first_text
                // "Reset" or "Open …" alone does not say what it acts on.
                description: row.label
                enabled: row.first_enabled
                onClicked: row.first_clicked()
            }
            Loader {
                id: second
                active: row.two_buttons
                x: row.buttons_apart ? (row.rtl ? 0 : group.width - row.second_width)
                   : row.rtl ? 0 : row.first_width + 6
                y: row.buttons_apart ? 28 : Math.max(group.height - 22, 0) / 2
                // qmllint disable unqualified
                sourceComponent: PushButton {
                    objectName: "second_button"
                    width: implicitWidth
                    height: 22
                    text: row.second_text
                    description: row.label
                    onClicked: row.second_clicked()
                }
                // qmllint enable unqualified
            }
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
        help_key: row.help_key
        note: row.note
        pointer_hover: hover.hovered
    }
}
