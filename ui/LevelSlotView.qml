import QtQuick

// A level's view as its slot makes it: every value from the slot's level record and the menu
// window, every user action to the window's model. A file of its own, loaded by its URL: the
// menu window's types do not wait for the level view's, which come after the start.
LevelView {
    id: view
    required property LevelSlot slot
    menu_window: slot.win
    level_index: slot.index
    rows: slot.model.rows
    lines: slot.model.lines
    line_steps: slot.model.line_steps
    level_x: slot.model.x
    level_y: slot.model.anchor_y
    level_width: slot.model.width
    content_height: slot.model.content_height
    lines_height: slot.model.lines_height
    columns: slot.model.columns
    is_root: slot.model.is_root
    loading: slot.model.loading
    overlapping: slot.model.overlapping
    opens_left: slot.model.opens_left
    is_active: slot.model.is_active
    notice_space: slot.model.notice_space
    search_text: slot.model.search_text
    composition_text: slot.model.composition_text
    search_open: slot.model.search_open
    selected_row: slot.model.selected_row
    open_row: slot.model.open_row
    open_row_clicked: slot.model.open_row_clicked
    edit_row: slot.model.edit_row
    edit_select_len: slot.model.edit_select_len
    notice_text: slot.model.notice_text
    notice_extra: slot.model.notice_extra
    notice_is_rating: slot.model.notice_is_rating
    notice_has_action: slot.model.notice_has_action
    notice_is_error: slot.model.notice_is_error
    search_selected: slot.model.search_selected
    entry_count: slot.model.entry_count
    folder_count: slot.model.folder_count
    filtered: slot.model.filtered
    status_text: slot.model.status_text
    can_reorder: slot.model.can_reorder
    has_marked: slot.model.has_marked
    has_manual_order: slot.model.has_manual_order
    title: slot.model.title
    title_tooltip: slot.model.title_tooltip
    title_variants: slot.model.title_variants

    from_bottom: slot.win.from_bottom
    window_height: slot.win.window_height
    max_level_height: slot.win.max_level_height
    levels_faded: slot.win.levels_faded
    level_frame_count: slot.win.level_frame_count
    measure_row_height: slot.win.measure_row_height
    base_row_height: slot.win.row_height
    icon_size: slot.win.icon_size
    active_level: slot.win.active_level
    header_focus: slot.win.header_focus
    drop_level: slot.win.drop_level
    window_drop_row: slot.win.drop_row
    context_menu_level: slot.win.context_menu_level
    context_menu_request: slot.win.context_menu_request
    dragged_level: slot.win.dragged_level
    dragged_row: slot.win.dragged_row
    focus_epoch: slot.win.focus_epoch
    resize_enabled: slot.win.resize_enabled
    keys_focused: slot.win.active
    scale_factor: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    window_font_size: slot.win.font_size

    onRow_clicked: (l, r) => slot.win.window_model.row_clicked(l, r)
    onRow_clicked_with_modifiers: (l, r, c, s) => slot.win.window_model.row_clicked_with_modifiers(l, r, c, s)
    onRow_opened: (l, r) => slot.win.window_model.row_opened(l, r)
    onRow_hovered: (l, r) => slot.win.window_model.row_hovered(l, r)
    onRow_unhovered: (l, r) => slot.win.window_model.row_unhovered(l, r)
    onRow_noop: (l, r) => slot.win.window_model.row_noop(l, r)
    onRow_reveal_requested: (l, r) => slot.win.window_model.row_reveal_requested(l, r)
    onDrag_out_started: (l, r, b) => slot.win.window_model.drag_out_started(l, r, b)
    onFolder_rules_requested: (l, r) => slot.win.window_model.folder_rules_requested(l, r)
    onEdit_committed: (l) => slot.win.window_model.edit_committed(l)
    onEdit_cancelled: (l) => slot.win.window_model.edit_cancelled(l)
    onOrder_reset_requested: (l) => slot.win.window_model.order_reset_requested(l)
    onReorder_drag_active: (a) => slot.win.window_model.reorder_drag_active(a)
    onPointer_pressed_changed: (p) => slot.win.window_model.pointer_pressed_changed(p)
    onRow_moved: (l, s, i) => slot.win.window_model.row_moved(l, s, i)
    onDrop_into_folder_requested: (l, s, f) => slot.win.window_model.drop_into_folder_requested(l, s, f)
    onDrag_left_list: (l, r) => slot.win.window_model.drag_left_list(l, r)
    onHover_cancelled: (l) => slot.win.window_model.hover_cancelled(l)
    onVisible_rows_changed: (l, f, c) => slot.win.window_model.visible_rows_changed(l, f, c)
    onList_origin_changed: (l, y) => slot.win.window_model.list_origin_changed(l, y)
    onNotice_height_changed: (l, e) => slot.win.window_model.notice_height_changed(l, e)
    onAnchor_changed: (l, x, y) => slot.win.window_model.anchor_changed(l, x, y)
    onWindow_dragged: slot.win.window_model.window_dragged()
    onApp_menu_requested: (l, x, y, k) => slot.win.window_model.app_menu_requested(l, x, y, k)
    onNotice_action: (l) => slot.win.window_model.notice_action(l)
    onNotice_dismissed: (l) => slot.win.window_model.notice_dismissed(l)
    onResize_dragged: (dx, dy) => slot.win.window_model.resize_dragged(dx, dy)
    onResize_released: slot.win.window_model.resize_released()
    onResize_double_clicked: (w) => slot.win.window_model.resize_double_clicked(w)
    onHeader_pressed: (l, x, y, t) => slot.win.window_model.header_pressed(l, x, y, t)
    onCommand_chosen: (c) => slot.win.window_model.command_chosen(c)
    onCommand_menu_requested: (c, l, x, y) => slot.win.window_model.command_menu_requested(c, l, x, y)
    onApp_menu_button_clicked: (x, y, w, h) => slot.win.window_model.app_menu_button_clicked(x, y, w, h)
    onOpen_level_folder: (l) => slot.win.window_model.open_level_folder(l)
    onSearch_focus_requested: (l) => slot.win.window_model.search_focus_requested(l)
    onFeedback_requested: slot.win.window_model.feedback_requested()
    onNew_folder_requested: (l) => slot.win.window_model.new_folder_requested(l)
    onNew_divider_requested: (l) => slot.win.window_model.new_divider_requested(l)
    onPaste_requested: (l) => slot.win.window_model.paste_requested(l)
    onTouch_focus_requested: slot.win.focus_search_input(level_index)
    onContext_menu_closed: slot.win.keys_back_after_popup()
    onMore_buttonChanged: { if (more_button) slot.win.window_model.more_button = more_button }
    onSearch_cleared: (l) => slot.win.window_model.search_cleared(l)
    onLevel_activated: (l) => slot.win.window_model.level_activated(l)
    onBackground_menu_shown: (s, f) => slot.win.window_model.background_menu_shown(s, f)

    Connections {
        target: view.slot.win.window_model
        function onSearch_fields_wanted() { view.search_field_ahead = true }
    }
}
