import QtQuick
import Korvelin
import Korvelin.App

// The colour presets as tiles, four to a row, and the one focus stop they share: the arrows move
// through the tiles and apply the preset they land on, Space or Return apply the current one.
// Pointing at a tile previews its preset (`hovered`), choosing one reports it (`selected`); the
// grid never keeps the choice itself, `current_index` follows the window.
Item {
    id: grid
    // Mirrored by itself in right-to-left languages, not by the window.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // One row per preset: the five dark colours, then the five light ones.
    property var model: []
    property int current_index: -1
    property int hovered_index: -1
    property bool focus_visible: false
    property string label: ""
    readonly property int count: model ? model.length : 0
    readonly property real content_width: Math.max(width - 24, 0)
    readonly property real tile_width: (content_width - 30) / 4
    readonly property real tiles_height: Math.ceil(count / 4) * 52 - 10
    readonly property bool has_focus: focus_area.activeFocus

    signal hovered(int index)
    signal selected(int index)

    function select_index_if_changed(index) {
        if (index < 0 || index >= count || index === current_index) return
        grid.selected(index)
    }

    function focus_grid() {
        focus_visible = false
        focus_area.forceActiveFocus(Qt.MouseFocusReason)
    }

    function handle_key(event) {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            focus_visible = true
            if (!event.isAutoRepeat) select_index_if_changed(Math.max(current_index, 0))
            event.accepted = true
            return
        }
        const cur = current_index
        const rtl = Look.right_to_left
        if (event.key === (rtl ? Qt.Key_Right : Qt.Key_Left)) select_index_if_changed(Math.max(cur - 1, 0))
        else if (event.key === (rtl ? Qt.Key_Left : Qt.Key_Right)) select_index_if_changed(Math.min(cur + 1, count - 1))
        else if (event.key === Qt.Key_Up) select_index_if_changed(cur < 4 ? Math.max(cur, 0) : cur - 4)
        else if (event.key === Qt.Key_Down) select_index_if_changed(cur < 0 ? 0 : Math.min(cur + 4, count - 1))
        else {
            event.accepted = false
            return
        }
        focus_visible = true
        event.accepted = true
    }

    onHovered_indexChanged: grid.hovered(hovered_index)

    implicitHeight: tiles_height + 12

    KeyFocusItem {
        id: focus_area
        objectName: "focus_area"
        x: 12
        y: 6
        width: grid.content_width
        height: Math.max(grid.tiles_height, 0)
        activeFocusOnTab: true
        Accessible.role: Accessible.Grouping
        Accessible.name: grid.label
        // The keys stay here; a screen reader is told of the current tile instead.
        readonly property int accessible_focus: activeFocus && Window.active ? Math.max(grid.current_index, 0) : -1
        AccessibleFocus {
            list: focus_area
            index: focus_area.accessible_focus
            shown: focus_area.accessible_focus >= 0
        }
        onFocus_gained: reason => {
            const origin = mapToItem(null, 0, 0)
            HoverState.probe_x = origin.x + grid.content_width / 2
            HoverState.probe_y = grid.count > 0 ? origin.y + grid.tiles_height / 2 : origin.y - 5
            if (reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason) grid.focus_visible = true
            else if (reason === Qt.MouseFocusReason) grid.focus_visible = false
        }
        Keys.onPressed: event => grid.handle_key(event)

        Repeater {
            model: grid.model
            // qmllint disable unqualified
            PresetTile {
                required property int index
                required property var modelData
                objectName: "preset_tile_" + index
                tile_index: index
                colours: modelData
                name: Texts.colour_preset_names[index] || ""
                tile_width: grid.tile_width
                current: index === grid.current_index
                keyboard_current: grid.has_focus && grid.focus_visible && index === Math.max(grid.current_index, 0)
                onPointed: inside => {
                    if (inside) grid.hovered_index = index
                    else if (grid.hovered_index === index) grid.hovered_index = -1
                }
                onPicked: {
                    grid.focus_grid()
                    grid.select_index_if_changed(index)
                }
                onPressed_by_reader: grid.select_index_if_changed(index)
            }
            // qmllint enable unqualified
        }
    }
}
