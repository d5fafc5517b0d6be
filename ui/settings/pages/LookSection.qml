import QtQuick
import Korvelin
import Korvelin.App

// One section of the Appearance and Colours pages: its head with the reset, a card holding the
// rows one under the other (3 px above and below them), an empty footer, and the section's own
// note over all of it, fed by the pointer anywhere on the section.
Item {
    id: section
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string title: ""
    property int reset_state: 0
    property string note: ""
    default property alias rows: column.data

    signal reset_clicked()

    implicitHeight: head.implicitHeight + card.height + footer.implicitHeight

    HoverHandler {
        id: hover
    }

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
        height: column.implicitHeight + 6
        radius: 8
        border.width: 0.5
        color: Look.dark ? "#0dffffff" : "#ffffffff"
        border.color: Look.dark ? "#12ffffff" : "#0f000000"

        Column {
            id: column
            y: 3
            width: card.width
        }
    }

    SectionFooter {
        id: footer
        y: card.y + card.height
        width: section.width
        height: implicitHeight
    }

    SettingNote {
        objectName: "section_note"
        anchors.fill: parent
        group: true
        note: section.note
        pointer_hover: hover.hovered
    }
}
