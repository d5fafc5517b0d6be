import QtQuick
import Korvelin.App

// A setting of a few options: its label at the leading side and a drop-down at the trailing
// side, or the drop-down under the label when both do not fit beside each other. The
// description is the setting's help, never a line of the row. A blocked setting is dimmed and
// cannot be changed by pointer, keys or screen readers.
Item {
    id: choice
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string label: ""
    property string description: ""
    property string key: ""
    property string help_key: ""
    property var model: []
    // Two-way: the widget writes it on a choice, so a host links it with a Binding element.
    property int selected_index: 0
    readonly property alias blocked: note.blocked

    signal selected(int index)
    signal clicked()

    readonly property bool rtl: Look.right_to_left
    readonly property real dropdown_width: dropdown.preferred_width
    readonly property bool stacked: dropdown_width + row.implicitWidth + 28 > width
    readonly property real row_width: stacked ? width - 16 : width - 28 - dropdown_width

    implicitWidth: dropdown_width + row.implicitWidth + 28
    implicitHeight: stacked ? row.implicitHeight + 28 : Math.max(row.implicitHeight + 4, 26)

    HoverHandler {
        id: hover
    }

    Item {
        id: layer
        anchors.fill: parent
        opacity: note.blocked ? 0.45 : 1

        MouseArea {
            anchors.fill: parent
            onClicked: choice.clicked()
        }

        SettingRow {
            id: row
            objectName: "row"
            x: choice.rtl ? choice.width - 10 - width : 10
            y: choice.stacked ? 2 : 0
            width: choice.row_width
            height: choice.stacked ? implicitHeight : choice.height
            label: choice.label
            key: choice.key
            description: ""
            show_inherit: note.menu_override
        }

        Item {
            id: holder
            objectName: "dropdown_holder"
            x: choice.rtl ? 6 : choice.width - 6 - width
            y: choice.stacked ? choice.height - 2 - 22 : 2
            width: choice.dropdown_width
            height: choice.stacked ? 22 : choice.height - 4

            Dropdown {
                id: dropdown
                objectName: "dropdown"
                y: Math.max(holder.height - 22, 0) / 2
                width: Math.max(holder.width, preferred_width)
                model: choice.model
                onCurrent_indexChanged: choice.selected_index = current_index
                accessible_label: choice.label
                accessible_description: choice.description
                keys_enabled: !note.blocked
                onSelected: index => choice.selected(index)
            }
            Binding {
                target: dropdown
                property: "current_index"
                value: choice.selected_index
            }
        }

        MouseArea {
            objectName: "lock_cover"
            anchors.fill: parent
            enabled: note.blocked
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            cursorShape: Qt.ForbiddenCursor
        }

        SettingNote {
            id: note
            anchors.fill: parent
            key: choice.key
            help_key: choice.help_key
            note: choice.description
            pointer_hover: hover.hovered
        }
    }
}
