import QtQuick
import Korvelin.App

// What a level's body is apart from its elements: the level's values it reads, its layout,
// scrolling, reorder drag and tooltip state, and the functions its parts call. The parts read
// it typed, through their `body`; LevelBody adds the element tree and the reactions.
Item {
    id: base
    property LevelViewBase level: null

    // --- inputs from the level view ---
    readonly property real level_width: level ? level.level_width : 0
    readonly property real body_height: level ? level.level_height : 0
    readonly property real row_height: level ? level.measure_row_height : 24
    readonly property real base_row_height: level ? level.base_row_height : 24
    readonly property real icon_size: level ? level.icon_size : 16
    readonly property int selected_row: level ? level.selected_row : -1
    readonly property int open_child_row: level ? level.open_row : -1
    readonly property int held_child_row: level && level.open_row_clicked ? level.open_row : -1
    readonly property bool show_selection: level ? level.is_active : false
    readonly property bool this_level_keys: level !== null && level.active_level === level.level_index
    readonly property int focus_row: this_level_keys ? level.header_focus : 0
    readonly property int window_drop_row: level && level.drop_level === level.level_index ? level.window_drop_row : -1
    readonly property int context_menu_row: level && level.context_menu_level === level.level_index
                                            ? level.context_menu_request : 0
    readonly property int arrow_badge_row: level && level.dragged_level === level.level_index ? level.dragged_row : -1
    readonly property int focus_epoch: level ? level.focus_epoch : 0

    // --- the level's list: its counts, the first line in view, the classic scroll bar and the
    // records shown outside the list ---
    readonly property LevelGeometry geometry: LevelGeometry {
        lines: base.level ? base.level.lines : null
        rows: base.level ? base.level.rows : null
        row_height: base.row_height
        visible_height: base.visible_height
        list_area_height: base.list_area_height
        content_height: base.content_height
        viewport_y: base.viewport_y
        bar_width_setting: MenuGlobals.scroll_bar_width
        arrows: MenuGlobals.scroll_bar_arrows
        names_shown: base.names_shown
        retro: Theme.retro_style
        reveal: base.arrowbar_reveal
        scale: base.scale_factor
        selected_row: base.selected_row
        tooltip_row: base.tooltip_row
        access_wanted: Look.accessibility_active
    }
    readonly property int line_count: geometry.line_count
    readonly property int entry_count: geometry.entry_count

    // --- layout ---
    readonly property real b: Look.border_width
    readonly property bool names_shown: MenuGlobals.names_shown
    readonly property bool search_active: level !== null && (level.search_text !== "" || level.search_open
                                                             || level.composition_text !== "")
    // The header's own count (HeaderButtons), which the levels' layout keeps room for.
    readonly property int button_count: level ? (MenuGlobals.extra_row, MenuGlobals.open_folder_key_shown,
                                                 MenuGlobals.app_menu_row_model,
                                                 MenuGlobals.menu_list_row_count(level.is_root)) : 0
    readonly property bool header_shown: {
        if (MenuGlobals.show_directory_title) return true
        if (search_active && MenuGlobals.show_search_bar && !MenuGlobals.search_bar_at_bottom) return true
        if (button_count <= 0) return false
        return !MenuGlobals.function_keys_at_bottom
    }
    readonly property bool footer_buttons_shown: button_count > 0 && MenuGlobals.function_keys_at_bottom
    readonly property bool search_in_header: search_active && MenuGlobals.show_search_bar && !MenuGlobals.search_bar_at_bottom
    readonly property bool search_at_bottom: search_active && MenuGlobals.show_search_bar && MenuGlobals.search_bar_at_bottom
    readonly property bool header_buttons_shown: button_count > 0 && !MenuGlobals.function_keys_at_bottom && !search_in_header
    readonly property real inner_width: level_width - 2 * (b - 1)
    readonly property real body_padding_top: (b - 1) + (header_shown ? 6 : 4)
    // A notice's further lines are added once the menu has grown the level by them.
    readonly property real footer_height: LevelParts.footer_height(footer_buttons_shown,
        MenuGlobals.show_count_of_elements_below, names_shown, level ? level.notice_space : false,
        search_at_bottom, base_row_height) + (level ? Math.max(level.notice_extra, 0) : 0)
    readonly property real hairline: RowPictures.hairline(scale_factor)
    readonly property real scale_factor: level ? level.scale_factor : 1
    // The header's content row, its separator line and a spacer.
    readonly property real header_cell_height: header_shown ? base_row_height + 4 + hairline + 4 : 0
    readonly property real notice_cell_height: entry_count === 0 ? base_row_height : 0
    readonly property real search_cell_height: search_at_bottom ? base_row_height + 6 : 0
    readonly property real header_y: body_padding_top
    readonly property real notice_y: header_y + header_cell_height
    readonly property real list_y: notice_y + notice_cell_height
    readonly property real list_area_height: body_height - body_padding_top - (b - 1) - header_cell_height
                                             - notice_cell_height - search_cell_height - footer_height
    readonly property real search_y: list_y + list_area_height
    readonly property real footer_y: search_y + search_cell_height

    readonly property real visible_height: Math.max(list_area_height, 0) - 4
    readonly property real content_height: level ? level.lines_height : 0
    readonly property real v_overflow: content_height - visible_height
    readonly property bool scrollable: v_overflow > 0
    readonly property real min_viewport_y: Math.min(visible_height - content_height, 0)

    // --- the classic scroll bar's column ---
    readonly property real arrowbar_cell: content_height > visible_height ? MenuGlobals.scroll_bar_width + 4 : 0
    readonly property real arrowbar_gap: arrowbar_cell > 0 && names_shown ? (Theme.retro_style ? 2 : 5) : 0
    readonly property real bar_column_width: arrowbar_cell - arrowbar_gap
    readonly property real list_cell_x: Look.right_to_left ? bar_column_width : 0
    readonly property real list_cell_width: Math.max(inner_width - bar_column_width, 50)
    readonly property real visible_width: list_cell_width - 4
    readonly property real viewport_width: visible_width
    readonly property real list_x: list_cell_x + (b - 1) + 2
    readonly property real list_origin_y: list_y + 2 + viewport_y
    readonly property real column_width: level && level.columns >= 2 ? visible_width / level.columns
                                                                    : (visible_width - 12) / Math.max(MenuGlobals.columns, 1)

    // --- scrolling ---
    property real viewport_y: 0
    readonly property int first_visible_row: geometry.first_visible_row
    readonly property int rendered_row_count: geometry.rendered_row_count
    property int ensure_skip_row: -1
    // The keys asked for the context menu of this selected row while it lay out of view: the
    // row opens it once the scroll has brought it in.
    property int context_pending_row: -1
    property int arrow_press_mode: 0
    property int arrow_repeat_count: 0
    property real arrow_pointer_y: 0
    property real drag_start_overflow: 0
    property real drag_start_scroll: 0
    property real drag_start_pointer: 0
    property bool arrowbar_hovered: false
    readonly property int arrowbar_state: arrowbar_hovered || arrow_press_mode > 0 ? 1 : 0
    property real arrowbar_reveal: arrowbar_state
    readonly property LevelGeometry arrowbar: geometry
    readonly property real arrow_height: MenuGlobals.scroll_bar_arrows ? Math.max(arrowbar_cell - 4, 0) : 0
    readonly property bool arrow_repeating: arrow_press_mode >= 1 && arrow_press_mode <= 4

    function level_scroll_by(d) { viewport_y = geometry.scrolled(d) }
    function start_arrowbar_drag(pointer_y) {
        drag_start_scroll = -viewport_y
        drag_start_pointer = pointer_y
        drag_start_overflow = v_overflow
    }

    // --- footer ---
    // The footer's keys are sized as the header's; LevelBody binds their row's width.
    property real footer_keys_width: 0
    readonly property real footer_room: level_width - footer_keys_width
    readonly property bool feedback_button_shown: level !== null && level.is_root && MenuGlobals.show_function_key_feedback
                                                  && (!footer_buttons_shown || footer_room >= 28)
    readonly property real footer_text_right: Math.max((footer_buttons_shown ? footer_room : level_width - 14) - 14, 14)
    readonly property real badge_width: level && level.notice_text !== "" && level.notice_is_rating ? 18 : 0
    readonly property real footer_left_ltr: feedback_button_shown ? 32 : (footer_buttons_shown ? 16 : 0)
    readonly property real footer_right_ltr: feedback_button_shown ? footer_text_right - 4
                                                                  : (footer_buttons_shown ? footer_room : level_width)
    readonly property real footer_left: Look.right_to_left ? level_width - footer_right_ltr : footer_left_ltr
    readonly property real footer_right: Look.right_to_left ? level_width - footer_left_ltr : footer_right_ltr
    readonly property real footer_width: Math.max(footer_right - footer_left - badge_width, 0)
    readonly property real footer_x: footer_left + (Look.right_to_left ? badge_width : 0)
    readonly property real footer_offset_x: (b - 1) + footer_x
    readonly property real footer_offset_y: footer_y
    // Where the footer's text shows, in body coordinates; LevelBody binds them (width 0: none).
    property real footer_text_x: 0
    property real footer_text_width: 0

    // --- the empty area below the rows ---
    readonly property real empty_area_top: entry_count > 0 ? content_height + list_origin_y : list_y - base_row_height
    readonly property real empty_area_height: Math.max(list_y + list_area_height - empty_area_top, 0)
    readonly property bool window_drag_enabled: level !== null && level.is_root && !header_shown
    property bool empty_menu_flag: false

    // --- the selected entry's place in the window ---
    readonly property var selected_entry: selected_row >= 0 ? geometry.selected_entry : null
    readonly property levelLine selected_line: geometry.selected_line
    readonly property real list_area_window_x: (level ? level.x : 0) + (b - 1) + list_cell_x
    readonly property real list_area_window_y: (level ? level.y : 0) + list_y
    readonly property real anchor_x: (selected_entry ? selected_entry.column : 0) * column_width
        + (level && level.columns >= 2 ? 2 : (names_shown ? 0 : 8)) + list_area_window_x
    readonly property real anchor_y: list_area_window_y + 2 + viewport_y + selected_line.y + selected_line.height

    // --- the reorder drag ---
    property int drag_source_row: -1
    property int drop_folder_row: -1
    property int drop_row: -1
    property int drop_line: -1
    property int drop_column: 0
    property real drag_x: 0
    property real drag_y: 0
    readonly property bool drop_marker_shown: LevelParts.drop_marker_shown(drag_source_row, drop_folder_row, drop_row)
    readonly property bool autoscroll_active: drag_source_row >= 0 && (drag_y < row_height || drag_y > visible_height - row_height)

    function reorder_drag_move(row, x, y) {
        if (drag_source_row < 0) {
            drag_source_row = row
            level.reorder_drag_active(true)
        }
        drag_x = x
        drag_y = y + viewport_y
        const target = geometry.reorder_target(names_shown, column_width, drag_source_row, x, y)
        drop_line = target.drop_line
        if (target.drop_line >= 0) drop_column = target.drop_column
        drop_row = target.drop_row
        drop_folder_row = target.drop_folder_row
    }
    function reorder_drag_cancel() {
        drag_source_row = -1
        drop_folder_row = -1
        level.reorder_drag_active(false)
    }
    function reorder_drag_end() {
        const end = LevelParts.reorder_end(drag_source_row, drop_folder_row, drop_row)
        reorder_drag_cancel()
        // A map's keys are known at run time only; qmllint looks for them on the map's C++ type.
        // qmllint disable type
        if (end.kind === 2) level.drop_into_folder_requested(level.level_index, end.source, end.target)
        else if (end.kind === 1) level.row_moved(level.level_index, end.source, end.target)
        // qmllint enable type
    }

    // --- tooltip ---
    property int tooltip_row: -1
    property string tooltip_comment: ""
    property string tooltip_path: ""
    // The question asked for the row the pointer rests on, until its answer arrives.
    property int tooltip_request: 0
    property int tooltip_pending_row: -1
    property bool tooltip_pending_forced: false

    function hide_tooltip() {
        tooltip_row = -1
        tooltip_pending_row = -1
    }
    // A late answer, or one for a row the pointer has left, shows nothing.
    function tooltip_arrived(request, row, comment, path, wanted) {
        if (request !== tooltip_request || row !== tooltip_pending_row) return
        tooltip_pending_row = -1
        if (!tooltip_pending_forced && comment === "" && !wanted) return
        tooltip_comment = comment
        tooltip_path = path
        tooltip_row = row
    }

    function row_in_view(row) {
        const line = geometry.row_line(row)
        return viewport_y + line.y >= 0 && viewport_y + line.y + line.height <= visible_height
    }
    function scroll_row_into_view(row) {
        const line = geometry.row_line(row)
        if (viewport_y + line.y < 0) viewport_y = -line.y
        else if (viewport_y + line.y + line.height > visible_height) viewport_y = visible_height - line.y - line.height
    }

    // --- notifications ---
    function entries_replaced() {
        viewport_y = 0
        ensure_skip_row = -1
        context_pending_row = -1
        hide_tooltip()
        level.anchor_changed(level.level_index, anchor_x, anchor_y)
        level.list_origin_changed(level.level_index, list_origin_y)
    }
    function report_visible_rows() {
        if (level) level.visible_rows_changed(level.level_index, first_visible_row, rendered_row_count)
    }
}
