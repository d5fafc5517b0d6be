import QtQuick
import Korvelin.App

// A number setting: its label, and at the trailing side a slider with the value and its unit
// beside it (for example "250 ms"), under the label when both do not fit beside each other.
// `value` follows every move at once; `changed` says the user finished a change.
Item {
    id: number
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string label: ""
    property string note: ""
    property string key: ""
    // Two-way: the widget writes it, so a host links it with a Binding element.
    property real value: 0
    property real minimum: 0
    property real maximum: 100
    property real step: 1
    // The suffix with its leading blank (" %", " px", " ms").
    property string unit: ""
    readonly property alias blocked: note_part.blocked
    readonly property bool rtl: Look.right_to_left
    readonly property real area_height: Math.max(22, value_text.implicitHeight)
    readonly property bool stacked: row.implicitWidth + 162 + 28 > width

    signal changed()

    implicitHeight: stacked ? row.implicitHeight + area_height + 6
        : Math.max(row.implicitHeight + 4, area_height + 4, 26)
    opacity: note_part.blocked ? 0.45 : 1

    HoverHandler {
        id: hover
    }

    SettingRow {
        id: row
        objectName: "row"
        x: number.rtl ? number.width - 10 - width : 10
        y: number.stacked ? 2 : 0
        width: number.stacked ? number.width - 16 : number.width - 190
        height: number.stacked ? implicitHeight : number.height
        label: number.label
        key: number.key
        show_inherit: note_part.menu_override
    }

    Item {
        id: area
        objectName: "field_area"
        x: number.rtl ? 6 : number.width - 168
        y: number.stacked ? number.height - 2 - height : 2
        width: 162
        height: number.stacked ? number.area_height : number.height - 4

        NumberSlider {
            id: slider
            objectName: "slider"
            x: number.rtl ? 62 : 0
            y: Math.max(area.height - 22, 0) / 2
            minimum: number.minimum
            maximum: number.maximum
            step: number.step
            label: number.label
            note: number.note
            keys_enabled: !note_part.blocked
            onValueChanged: number.value = value
            onChanged: number.changed()
        }

        Binding {
            target: slider
            property: "value"
            value: number.value
        }

        Text {
            id: value_text
            objectName: "value_text"
            x: number.rtl ? 0 : 106
            width: 56
            height: area.height
            text: SettingsParts.slider_text(number.value, number.unit)
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: number.rtl ? Text.AlignLeft : Text.AlignRight
            color: Look.dark ? "#8cffffff" : "#80000000"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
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
        key: number.key
        note: number.note
        pointer_hover: hover.hovered
    }
}
