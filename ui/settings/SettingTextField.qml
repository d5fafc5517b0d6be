import QtQuick
import Korvelin.App

// A one-line text setting: its row (label, a red error line, "Like main menu") and a rounded
// input box with a greyed placeholder, beside the label or under it when both do not fit.
// Every keystroke reaches `text`; the settings window hears of it through `committed`, on
// Return and when the box loses the focus with an edit not yet committed, so typed text is
// never lost: the window's close path moves the focus away (or calls `commit_pending`). A
// value the window writes meanwhile (config.toml changed from outside) leaves an edit not yet
// committed as typed. A line break typed or pasted becomes a space: the box shows one line,
// and what is saved is what it shows.
Item {
    id: field
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string label: ""
    property string note: ""
    // A validation result, shown in red as the row's description line.
    property string error: ""
    property string placeholder: ""
    property string key: ""
    // Two-way: the widget writes it on every edit, so a host links it with a Binding element.
    property string text: ""
    readonly property alias blocked: note_part.blocked
    readonly property bool has_message: error !== ""
    readonly property bool rtl: Look.right_to_left
    readonly property real placeholder_width: measure.implicitWidth
    readonly property real field_width: SettingsParts.text_field_width(placeholder_width, width, row.implicitWidth)
    readonly property bool stacked: row.implicitWidth + field_width + 28 > width
    // The user typed since the last commit.
    property bool edited: false

    signal committed()

    // Each line break a space (\r\n one), as the box shows a single line.
    function one_line(value) {
        return value.replace(/\r\n|[\r\n\u2028\u2029]/g, " ")
    }

    function commit() {
        edited = false
        field.committed()
    }

    function commit_pending() {
        if (edited) commit()
    }

    // An edit not yet committed stays what was typed.
    onTextChanged: if (edited && text !== input.text) text = input.text
    implicitHeight: stacked ? row.implicitHeight + 28 : Math.max(row.implicitHeight + 4, has_message ? 36 : 26)
    opacity: note_part.blocked ? 0.45 : 1

    HoverHandler {
        id: hover
    }

    Text {
        id: measure
        width: 0
        height: 0
        clip: true
        visible: false
        text: field.placeholder
        textFormat: Text.PlainText
    }

    SettingRow {
        id: row
        objectName: "row"
        x: field.rtl ? field.width - 10 - width : 10
        y: field.stacked ? 2 : 0
        width: field.stacked ? field.width - 16 : field.width - 28 - field.field_width
        height: field.stacked ? implicitHeight : field.height
        label: field.label
        label_color: field.enabled ? (Look.dark ? "#d9ffffff" : "#d9000000") : (Look.dark ? "#40ffffff" : "#40000000")
        description: field.has_message ? field.error : ""
        description_color: field.has_message ? (Look.dark ? "#ff453a" : "#ff3b30") : (Look.dark ? "#8cffffff" : "#80000000")
        key: field.key
        show_inherit: note_part.menu_override
    }

    Item {
        id: area
        objectName: "field_area"
        x: field.rtl ? 6 : field.width - 6 - field.field_width
        y: field.stacked ? field.height - 24 : 2
        width: field.field_width
        height: field.stacked ? 22 : field.height - 4

        Rectangle {
            id: box
            objectName: "box"
            y: (area.height - 22) / 2
            width: field.field_width
            height: 22
            radius: 6
            opacity: field.enabled ? 1 : 0.4
            color: Look.dark ? "#1affffff" : "#0d000000"
            border.width: input.activeFocus ? 2 : 0
            border.color: Look.accent

            TextInput {
                id: input
                objectName: "input"
                x: 8
                width: Math.max(field.field_width - 16, 0)
                height: 22
                clip: true
                verticalAlignment: TextInput.AlignVCenter
                horizontalAlignment: field.rtl ? TextInput.AlignRight : TextInput.AlignLeft
                enabled: field.enabled && !note_part.blocked
                readOnly: false
                activeFocusOnTab: true
                selectByMouse: true
                // qmllint disable unqualified
                cursorDelegate: Rectangle {
                    width: 1
                    color: input.color
                    visible: input.cursorVisible
                }
                // qmllint enable unqualified
                color: Look.dark ? "#d9ffffff" : "#d9000000"
                selectionColor: Qt.rgba(Look.accent.r, Look.accent.g, Look.accent.b, 0.5)
                selectedTextColor: Look.dark ? "#f2f2f7" : "#1c1c1e"
                // Unfocused, a long value shows its start, as after editing ends.
                onTextChanged: {
                    if (!activeFocus) cursorPosition = 0
                    field.text = text
                }
                onTextEdited: {
                    const single = field.one_line(text)
                    if (single !== text) {
                        const at = field.one_line(text.slice(0, cursorPosition)).length
                        text = single
                        cursorPosition = at
                    }
                    field.edited = true
                }
                onAccepted: field.commit()
                onActiveFocusChanged: {
                    if (activeFocus) {
                        const centre = mapToItem(null, width * 0.5, height * 0.5)
                        HoverState.probe_x = centre.x
                        HoverState.probe_y = centre.y
                    } else {
                        field.commit_pending()
                        cursorPosition = 0
                    }
                }
                Accessible.role: Accessible.EditableText
                Accessible.name: field.label
                Accessible.description: field.has_message ? field.error : field.note
            }

            Binding {
                target: input
                property: "text"
                value: field.text
                when: !field.edited
                restoreMode: Binding.RestoreNone
            }

            Loader {
                active: field.text === "" && !input.activeFocus
                x: 8
                width: Math.max(field.field_width - 16, 0)
                height: 22
                // qmllint disable unqualified
                sourceComponent: Text {
                    objectName: "placeholder"
                    text: field.placeholder
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: field.rtl ? Text.AlignRight : Text.AlignLeft
                    font.pixelSize: SettingsParts.placeholder_font_size(field.field_width, field.placeholder_width)
                    color: Look.dark ? "#40ffffff" : "#40000000"
                }
                // qmllint enable unqualified
            }
        }
    }

    MouseArea {
        objectName: "lock_cover"
        anchors.fill: parent
        enabled: note_part.blocked
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        cursorShape: Qt.ForbiddenCursor
    }

    SettingNote {
        id: note_part
        anchors.fill: parent
        key: field.key
        note: field.note
        pointer_hover: hover.hovered
    }
}
