import QtQuick
import Korvelin
import Korvelin.App

// The accent colour row: its label, a round swatch per preset accent and a custom swatch that
// opens the colour picker. An accent that is none of the presets (a colour code, or an index
// beyond the list) counts as the custom colour: no preset is marked, the custom swatch shows the
// accent with its dot. Pinned by the policy, the row is dimmed and takes no input.
Item {
    id: chooser
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    property string label: ""
    property string key: ""
    // One entry per preset: {light, dark}.
    property var model: []
    property int current_index: 0
    property int hovered_index: -1
    property bool list_focus_shown: false
    property bool custom_focus_shown: false
    readonly property int count: model ? model.length : 0
    readonly property bool custom: current_index < 0 || current_index >= count
    readonly property bool list_focus_visible: list_area.activeFocus && list_focus_shown
    readonly property bool custom_focus_visible: custom_area.activeFocus && custom_focus_shown
    readonly property bool custom_hovered: custom_pointer.containsMouse
    readonly property bool active: hovered_index >= 0 || list_focus_visible || custom_focus_visible
    readonly property bool rtl: Look.right_to_left
    readonly property real list_width: count > 0 ? count * 14 + (count - 1) * 6 : 0
    readonly property real swatches_width: list_width + 20
    readonly property bool narrow: label_row.implicitWidth + swatches_width + 28 > width
    readonly property alias blocked: note.blocked
    readonly property string accent_name: custom ? LookPageTexts.custom_colour : (Texts.accent_colour_names[current_index] || "")

    // A colour wheel of 36 sectors (red at the top, turning clockwise) in a 28 px box.
    readonly property string colour_wheel: {
        let svg = "<svg xmlns='http://www.w3.org/2000/svg' width='28' height='28'>"
        for (let i = 0; i < 36; ++i) {
            const a0 = i * Math.PI / 18, a1 = (i + 1.2) * Math.PI / 18
            const point = a => (14 + 14 * Math.sin(a)).toFixed(3) + " " + (14 - 14 * Math.cos(a)).toFixed(3)
            const colour = ColourText.colour_to_hex(Qt.hsva(i / 36, 1, 1, 1)).replace("#", "%23")
            svg += "<path d='M14 14 L" + point(a0) + " A14 14 0 0 1 " + point(a1) + " Z' fill='" + colour + "'/>"
        }
        return "data:image/svg+xml;utf8," + svg + "</svg>"
    }

    signal selected(int index)
    signal custom_clicked()

    function select(index) {
        if (note.blocked || index === current_index) return
        current_index = index
        chooser.selected(index)
    }
    function focus_list() {
        list_focus_shown = false
        list_area.forceActiveFocus(Qt.MouseFocusReason)
    }
    function pick_custom() {
        if (!note.blocked) chooser.custom_clicked()
    }
    function list_key(event) {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            list_focus_shown = true
            if (!event.isAutoRepeat) select(custom ? 0 : current_index)
            event.accepted = true
            return
        }
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Up) select(custom ? 0 : Math.max(current_index - 1, 0))
        else if (event.key === Qt.Key_Right || event.key === Qt.Key_Down) select(custom ? 0 : Math.min(current_index + 1, count - 1))
        else {
            event.accepted = false
            return
        }
        list_focus_shown = true
        event.accepted = true
    }
    function focus_gained(area, reason, centre_x, centre_y, list) {
        const centre = area.mapToItem(null, centre_x, centre_y)
        HoverState.probe_x = centre.x
        HoverState.probe_y = centre.y
        const shown = reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason ? true
            : reason === Qt.MouseFocusReason ? false : undefined
        if (shown === undefined) return
        if (list) list_focus_shown = shown
        else custom_focus_shown = shown
    }

    onCustom_hoveredChanged: {
        if (custom_hovered) hovered_index = count
        else if (hovered_index === count) hovered_index = -1
    }

    implicitHeight: narrow ? label_row.implicitHeight + 14 + 6 : Math.max(label_row.implicitHeight + 4, 14 + 4, 26)

    Item {
        id: layer
        anchors.fill: parent
        opacity: note.blocked ? 0.45 : 1

        HoverHandler {
            id: hover
        }

        SettingRow {
            id: label_row
            objectName: "row"
            x: chooser.rtl ? chooser.width - 10 - width : 10
            y: chooser.narrow ? 2 : 0
            width: Math.max(chooser.narrow ? chooser.width - 16 : chooser.width - 28 - chooser.swatches_width, 0)
            height: chooser.narrow ? implicitHeight : chooser.height
            label: chooser.label
            key: chooser.key
            show_inherit: note.menu_override
        }

        Item {
            id: swatches
            objectName: "swatch_row"
            x: chooser.rtl ? 6 : chooser.width - 6 - chooser.swatches_width
            y: chooser.narrow ? chooser.height - 2 - 14 : 2
            width: chooser.swatches_width
            height: chooser.narrow ? 14 : chooser.height - 4

            KeyFocusItem {
                id: list_area
                objectName: "preset_list"
                width: chooser.list_width
                height: swatches.height
                enabled: !note.blocked
                activeFocusOnTab: enabled
                Accessible.role: Accessible.Grouping
                Accessible.name: chooser.label
                // The keys stay here; a screen reader is told of the current swatch instead.
                readonly property int accessible_focus: activeFocus && Window.active ? (chooser.custom ? 0 : chooser.current_index) : -1
                AccessibleFocus {
                    list: list_area
                    index: list_area.accessible_focus
                    shown: list_area.accessible_focus >= 0
                }
                onFocus_gained: reason => chooser.focus_gained(list_area, reason, width / 2, height / 2, true)
                Keys.onPressed: event => chooser.list_key(event)

                Repeater {
                    model: chooser.model
                    // qmllint disable unqualified
                    AccentSwatch {
                        required property int index
                        required property var modelData
                        objectName: "accent_swatch_" + index
                        swatch_index: index
                        colours: modelData
                        name: Texts.accent_colour_names[index] || ""
                        chosen: index === chooser.current_index
                        keyboard_current: chooser.list_focus_visible && index === (chooser.custom ? 0 : chooser.current_index)
                        onPointed: inside => {
                            if (inside) chooser.hovered_index = index
                            else if (chooser.hovered_index === index) chooser.hovered_index = -1
                        }
                        onPicked: {
                            chooser.focus_list()
                            chooser.select(index)
                        }
                        onPressed_by_reader: chooser.select(index)
                    }
                    // qmllint enable unqualified
                }
            }

            KeyFocusItem {
                id: custom_area
                objectName: "custom_swatch"
                x: chooser.list_width + 6
                y: Math.max(swatches.height - 14, 0) / 2
                width: 14
                height: 14
                enabled: !note.blocked
                activeFocusOnTab: enabled
                Accessible.role: Accessible.Button
                Accessible.name: LookPageTexts.custom_colour
                Accessible.description: chooser.custom ? ColourText.colour_to_hex(Theme.accent) : ""
                Accessible.onPressAction: chooser.pick_custom()
                onFocus_gained: reason => chooser.focus_gained(custom_area, reason, 7, 7, false)
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        chooser.custom_focus_shown = true
                        if (!event.isAutoRepeat) chooser.pick_custom()
                        event.accepted = true
                    } else {
                        event.accepted = false
                    }
                }

                Rectangle {
                    objectName: "custom_circle"
                    width: 14
                    height: 14
                    radius: 7
                    border.width: 0.5
                    border.color: "#26000000"
                    color: chooser.custom ? Theme.accent : "transparent"
                    // The colour wheel of a preset accent.
                    Image {
                        visible: !chooser.custom
                        anchors.fill: parent
                        source: chooser.colour_wheel
                        sourceSize.width: 28
                        sourceSize.height: 28
                        smooth: true
                    }
                    Rectangle {
                        objectName: "custom_dot"
                        visible: chooser.custom
                        x: 4.5
                        y: 4.5
                        width: 5
                        height: 5
                        radius: 2.5
                        color: "#ffffff"
                    }
                }
                FocusHalo {
                    width: 14
                    height: 14
                    radius: 7
                    shown: chooser.custom_focus_visible
                }
                MouseArea {
                    id: custom_pointer
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        chooser.custom_focus_shown = false
                        custom_area.forceActiveFocus(Qt.MouseFocusReason)
                        chooser.pick_custom()
                    }
                }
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
            key: chooser.key
            note: LookPageTexts.accent_hint(chooser.accent_name)
            pointer_hover: hover.hovered
        }
    }
}
