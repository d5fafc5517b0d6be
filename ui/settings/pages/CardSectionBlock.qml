import QtQuick
import Korvelin
import Korvelin.App

// One section of a settings page: its head with the reset offer, a card holding the rows
// stacked from the top, and the footer. One group note over the whole section gives its help
// to the stage while the pointer is on it.
Item {
    id: section

    property string title: ""
    property int reset_state: 0
    property string note: ""
    // The footer's red line, shown while not empty.
    property string first_line: ""
    // The card's rows, each as wide as the card.
    default property alias rows: card_column.data

    signal reset_clicked()

    readonly property bool blocked: section_note.blocked

    implicitHeight: head.implicitHeight + card.height + footer.implicitHeight

    HoverHandler {
        id: hover
    }

    Item {
        objectName: "section_layer"
        width: section.width
        height: section.height
        opacity: section.blocked ? 0.45 : 1

        SectionHead {
            id: head
            objectName: "head"
            width: section.width
            height: implicitHeight
            title: section.title
            reset_state: section.reset_state
            onReset_clicked: section.reset_clicked()
        }

        Rectangle {
            id: card
            objectName: "card"
            y: head.height
            width: section.width
            height: card_column.implicitHeight + 6
            radius: 8
            color: Look.dark ? "#0dffffff" : "#ffffffff"
            border.width: 0.5
            border.color: Look.dark ? "#12ffffff" : "#0f000000"

            Column {
                id: card_column
                y: 3
                width: card.width
            }
        }

        SectionFooter {
            id: footer
            y: card.y + card.height
            width: section.width
            height: implicitHeight
            first_line: section.first_line
        }

        MouseArea {
            objectName: "lock_cover"
            width: section.width
            height: section.height
            enabled: section.blocked
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            cursorShape: Qt.ForbiddenCursor
        }
    }

    SettingNote {
        id: section_note
        width: section.width
        height: section.height
        group: true
        note: section.note
        pointer_hover: hover.hovered
    }
}
