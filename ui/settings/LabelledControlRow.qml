import QtQuick
import Korvelin.App

// A row of a settings card with its label at the start and a group of controls at the end,
// which moves below the label when both no longer fit in one line. Its note publishes the
// row's help; while it says the key cannot be changed here the row is dimmed and its controls
// take no input from pointer, keys or screen readers.
Item {
    id: row
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string label: ""
    // The key of the row's inherit part, and the lock key and text of its note.
    property string key: ""
    property string note_key: ""
    property string note: ""
    // The controls' size; they are placed inside `group` by the holder.
    property real group_width: 0
    property real group_height: 22
    default property alias controls: group.data
    readonly property alias blocked: row_note.blocked
    readonly property bool rtl: Look.right_to_left
    readonly property bool wrapped: label_row.implicitWidth + group_width + 12 + 10 + 6 > width
    readonly property real shown_group_height: group.height

    implicitHeight: wrapped ? label_row.implicitHeight + group_height + 6
        : Math.max(group_height + 4, 26, label_row.implicitHeight + 4)
    height: implicitHeight
    opacity: blocked ? 0.45 : 1

    HoverHandler {
        id: hover
    }

    SettingRow {
        id: label_row
        objectName: "label_row"
        x: row.rtl ? row.width - 10 - width : 10
        y: row.wrapped ? 2 : 0
        width: Math.max(0, row.wrapped ? row.width - 10 - 6 : row.width - 10 - 6 - 12 - row.group_width)
        height: row.wrapped ? implicitHeight : row.height
        key: row.key
        label: row.label
        show_inherit: row_note.menu_override
    }

    Item {
        id: group
        objectName: "group"
        x: row.rtl ? 6 : row.width - 6 - row.group_width
        y: row.wrapped ? row.height - 2 - row.group_height : 2
        width: row.group_width
        height: row.wrapped ? row.group_height : row.height - 4
        enabled: !row.blocked
    }

    SettingNote {
        id: row_note
        width: row.width
        height: row.height
        key: row.note_key
        note: row.note
        pointer_hover: hover.hovered
    }

    MouseArea {
        objectName: "cover"
        anchors.fill: parent
        enabled: row.blocked
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        cursorShape: Qt.ForbiddenCursor
        onWheel: wheel => wheel.accepted = false
    }
}
