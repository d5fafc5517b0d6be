import QtQuick
import Korvelin
import Korvelin.App

// One section of a settings page: its head with the section's reset, a rounded card holding
// the rows one under the other, an empty footer, and a note over the whole section fed by the
// pointer. The rows are the section's children, each as wide as the section.
Item {
    id: section
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property SettingsWindowModel settings: null
    property string title: ""
    // The section's number for its reset and its state in `section_states`.
    property int section_id: -1
    default property alias rows: column.data
    readonly property int reset_state: settings && section_id >= 0 && section_id < settings.section_states.length
        ? settings.section_states[section_id] : 0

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
        onReset_clicked: if (section.settings) section.settings.section_reset(section.section_id)
    }

    Rectangle {
        id: card
        objectName: "card"
        y: head.height
        width: section.width
        height: column.implicitHeight + 6
        radius: 8
        color: Look.dark ? "#0dffffff" : "#ffffff"
        border.width: 0.5
        border.color: Look.dark ? "#12ffffff" : "#0f000000"

        Column {
            id: column
            objectName: "rows"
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
        anchors.fill: parent
        group: true
        pointer_hover: hover.hovered
    }
}
