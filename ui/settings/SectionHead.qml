import QtQuick
import Korvelin.App

// The head of a settings section: its title and, while the section differs from the
// defaults, a link-style "Reset" at the end of the line, which offers "Undo" right after a
// reset. The head changes nothing itself: it raises `reset_clicked`, and the new state comes
// back through `reset_state` (0 at the defaults, 1 changed, 2 just reset). An empty title
// shows nothing and takes no room.
Item {
    id: head
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string title: ""
    property int reset_state: 0
    readonly property bool rtl: Look.right_to_left
    readonly property bool offers_reset: title !== "" && reset_state !== 0
    readonly property string button_text: reset_state === 2 ? SettingsTexts.undo : SettingsTexts.reset
    readonly property string hint: reset_state === 2 ? SettingsTexts.back_to_previous_settings
        : SettingsTexts.reset_section_only
    readonly property real button_width: reset.item ? (reset.item as Item).implicitWidth : 0
    readonly property real line_height: title === "" ? 0 : Math.max(title_text.implicitHeight,
        reset.item ? (reset.item as Item).implicitHeight : 0)

    signal reset_clicked()

    implicitHeight: title === "" ? 0 : line_height + 4
    implicitWidth: title === "" ? 0 : title_text.implicitWidth + (reset.item ? button_width + 8 : 0) + 4

    Text {
        id: title_text
        objectName: "title"
        visible: head.title !== ""
        x: head.rtl ? head.width - 2 - width : 2
        width: Math.max(0, head.width - 4 - (reset.item ? head.button_width + 8 : 0))
        height: head.line_height
        text: head.title
        textFormat: Text.PlainText
        font.weight: Font.DemiBold
        color: Look.dark ? "#d9ffffff" : "#d9000000"
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: head.rtl ? Text.AlignRight : Text.AlignLeft
        Accessible.role: Accessible.StaticText
        // A name in the title stands isolated; a screen reader is given the words alone.
        Accessible.name: Texts.spoken(head.title)
    }

    Loader {
        id: reset
        active: head.offers_reset
        x: head.rtl ? 2 : head.width - 2 - head.button_width
        height: head.line_height
        // qmllint disable unqualified
        sourceComponent: Item {
            objectName: "reset_part"
            implicitWidth: button.implicitWidth
            implicitHeight: button.implicitHeight
            width: implicitWidth
            height: head.line_height

            HoverHandler {
                id: hover
            }

            TextButton {
                id: button
                objectName: "reset_button"
                anchors.fill: parent
                text: head.button_text
                font_size: 11
                accessible_name: head.title + ": " + head.button_text
                accessible_description: head.hint
                onClicked: head.reset_clicked()
            }

            SettingNote {
                id: note
                anchors.fill: parent
                note: head.hint
                pointer_hover: hover.hovered
            }

            // Gone while its page stays (the section back at its defaults), it takes its
            // hint out of the help line: nothing is left there to reset or undo.
            Component.onDestruction: note.clear()
        }
        // qmllint enable unqualified
    }
}
