import QtQuick
import Korvelin.App

// One section of a settings page: its head with the reset offer, the card that holds its rows
// (or, without `card`, the rows alone), its footer lines and, over all of it, its note. While
// the note says its key cannot be changed here the section is dimmed and takes no input from
// pointer, keys or screen readers.
Item {
    id: section
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string title: ""
    property int reset_state: 0
    // The section note's lock key, help key and text.
    property string key: ""
    property string help_key: ""
    property string note: ""
    property string first_line: ""
    property string second_line: ""
    property bool card: true
    // The rows, stacked top to bottom; each sets its own height.
    default property alias rows: rows_column.data
    readonly property alias blocked: section_note.blocked

    signal reset_clicked()

    implicitHeight: head.height + body.height + footer.height
    height: implicitHeight
    opacity: blocked ? 0.45 : 1

    HoverHandler {
        id: hover
    }

    SectionHead {
        id: head
        objectName: "head"
        // Untitled, it is not there for screen readers either.
        visible: section.title !== ""
        width: section.width
        height: implicitHeight
        title: section.title
        reset_state: section.reset_state
        onReset_clicked: section.reset_clicked()
    }

    Item {
        id: body
        objectName: "body"
        y: head.height
        width: section.width
        height: rows_column.implicitHeight + (section.card ? 6 : 0)
        enabled: !section.blocked

        Rectangle {
            objectName: "card"
            visible: section.card
            anchors.fill: parent
            radius: 8
            color: Look.dark ? "#0dffffff" : "#ffffffff"
            border.width: 0.5
            border.color: Look.dark ? "#12ffffff" : "#0f000000"
        }

        Column {
            id: rows_column
            y: section.card ? 3 : 0
            width: body.width
        }
    }

    SectionFooter {
        id: footer
        objectName: "footer"
        y: head.height + body.height
        width: section.width
        height: implicitHeight
        first_line: section.first_line
        second_line: section.second_line
    }

    SettingNote {
        id: section_note
        width: section.width
        height: section.height
        key: section.key
        help_key: section.help_key
        note: section.note
        group: true
        pointer_hover: hover.hovered
    }

    // Takes every pointer event while the section is locked; the wheel still scrolls the page.
    MouseArea {
        objectName: "cover"
        anchors.fill: parent
        enabled: section.blocked
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        cursorShape: Qt.ForbiddenCursor
        onWheel: wheel => wheel.accepted = false
    }
}
