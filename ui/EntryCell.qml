import QtQuick
import Korvelin.App

// One entry of a line: the row widget with everything that ties it to its level.
Item {
    id: cell

    property LevelBodyBase body: null
    property var line: null
    property entryRow entry
    property int cell_index: 0

    readonly property LevelViewBase level: body ? body.level : null
    readonly property int row: line.first + line.stride * cell_index
    // The picture goes to the widget apart from the record.
    readonly property entryRow display_entry: LevelParts.display_entry(entry)
    // A cell whose level is going away reads nothing of it.
    readonly property bool live: level !== null
    readonly property bool full_width: live && LevelParts.row_spans_full_width(level.columns, body.names_shown,
                                                                               display_entry.separator)
    readonly property bool is_selected: live && row === body.selected_row
    readonly property bool is_open_child: live && row === body.open_child_row
    readonly property bool is_held_child: live && row === body.held_child_row
    readonly property bool drop_lines_apply: live && body.drop_marker_shown && body.drop_line < 0 && full_width
    readonly property bool drop_before: drop_lines_apply && row === body.drop_row
    readonly property bool drop_after: drop_lines_apply && (body.names_shown
        ? row === body.entry_count - 1 && body.drop_row === body.entry_count
        : row === body.drop_row - 1)
    readonly property alias widget: widget_loader.item

    x: live ? LevelParts.row_content_x(level.columns, body.names_shown, display_entry, body.column_width) : 0
    y: 0
    width: !live ? 0 : full_width ? body.viewport_width : body.column_width
    height: line.height

    function show_tip(show, forced) {
        if (!show) {
            if (body.tooltip_row === row) {
                body.tooltip_row = -1
                body.tooltip_comment = ""
            }
            if (body.tooltip_pending_row === row) body.tooltip_pending_row = -1
            return
        }
        // The texts may need the disk: they are asked for here and shown when they arrive.
        body.tooltip_pending_row = row
        body.tooltip_pending_forced = forced
        body.tooltip_request = level.window_answer("request_row_tooltip",
                                                   [level.level_index, row, MenuGlobals.show_item_tooltips], 0)
        if (body.tooltip_request === 0) body.tooltip_pending_row = -1
    }

    Loader {
        id: widget_loader
        sourceComponent: cell.live ? cell.level.shown_row_component : null
    }

    // The row widget's inputs, by name, whichever widget the level uses.
    Binding { target: cell.widget; property: "entry"; value: cell.display_entry; when: cell.widget !== null && cell.live }
    // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is read.
    Binding { target: cell.widget; property: "icon_image"; value: cell.entry.icon; when: cell.widget !== null && cell.live }  // qmllint disable type
    Binding { target: cell.widget; property: "has_own_icon"; value: cell.entry.has_icon; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "row_height"; value: cell.line.height; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "row_width"; value: cell.width; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "icon_cell_width"; value: cell.body?.icon_size; when: cell.widget !== null && cell.live }
    // The names follow the window's text size, which grows with the menu's size.
    Binding { target: cell.widget; property: "window_font_size"; value: cell.level?.window_font_size; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "selected"; value: cell.is_selected; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "open_child"; value: cell.is_open_child; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "held"; value: cell.is_held_child; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "show_selection"; value: cell.body?.show_selection; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "opens_left"; value: cell.level?.opens_left; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "reorder_enabled"; value: cell.level?.can_reorder; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "selection_muted"; value: cell.level?.has_marked; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "has_manual_order"; value: cell.level?.has_manual_order; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "renaming"; value: cell.row === cell.level?.edit_row; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "edit_cursor"; value: cell.level?.edit_select_len; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "drop_before"; value: cell.drop_before; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "drop_after"; value: cell.drop_after; when: cell.widget !== null && cell.live }
    Binding {
        target: cell.widget; property: "drop_into"; when: cell.widget !== null && cell.live
        value: cell.row === cell.body?.drop_folder_row || cell.row === cell.body?.window_drop_row
    }
    Binding { target: cell.widget; property: "context_menu_row"; value: cell.body?.context_menu_row; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "arrow_badge"; value: cell.row === cell.body?.arrow_badge_row; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "drag_min_x"; value: -cell.x; when: cell.widget !== null && cell.live }
    Binding { target: cell.widget; property: "drag_max_x"; value: cell.body?.viewport_width - cell.x; when: cell.widget !== null && cell.live }

    Connections {
        target: cell.widget
        ignoreUnknownSignals: true
        function onHovered() {
            if (cell.row !== cell.body.selected_row) cell.body.ensure_skip_row = cell.row
            cell.level.row_hovered(cell.level.level_index, cell.row)
        }
        function onUnhovered() { cell.level.row_unhovered(cell.level.level_index, cell.row) }
        function onActivated() { cell.level.row_clicked(cell.level.level_index, cell.row) }
        function onModified_click(ctrl, shift) {
            cell.level.row_clicked_with_modifiers(cell.level.level_index, cell.row, ctrl, shift)
        }
        function onDouble_clicked() { cell.level.row_opened(cell.level.level_index, cell.row) }
        function onDrag_out(right_button) { cell.level.drag_out_started(cell.level.level_index, cell.row, right_button) }
        function onReorder_started() {
            cell.body.drag_source_row = -1
            cell.body.drop_folder_row = -1
        }
        function onReorder_moved(x, y) { cell.body.reorder_drag_move(cell.row, x + cell.x, y + cell.line.y) }
        function onReorder_dropped() { cell.body.reorder_drag_end() }
        function onReorder_cancelled() { cell.body.reorder_drag_cancel() }
        function onShow_in_file_manager() { cell.level.row_reveal_requested(cell.level.level_index, cell.row) }
        function onSecondary_click() { cell.level.row_noop(cell.level.level_index, cell.row) }
        function onTip_requested(show, forced) { cell.show_tip(show, forced) }
        function onSeparate_menu_requested() { cell.level.folder_rules_requested(cell.level.level_index, cell.row) }
        function onRename_committed() { cell.level.edit_committed(cell.level.level_index) }
        function onRename_cancelled() { cell.level.edit_cancelled(cell.level.level_index) }
        function onOrder_reset_requested() { cell.level.order_reset_requested(cell.level.level_index) }
        function onPointer_pressed_changed(pressed) { cell.level.pointer_pressed_changed(pressed) }
    }
}
