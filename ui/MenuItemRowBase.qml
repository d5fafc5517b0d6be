import QtQuick
import QtQuick.Window
import Korvelin.App

// What a menu row is apart from its elements: the entry and the owner's values it shows, the
// values derived from them, the pointer state and the callbacks. A row of a level is made by its
// line slot and reads its entry, its place and its state from the slot's level, and its events
// go to that level; a row made alone (tests, the window's measurer) takes its inputs as set. The
// row's parts read it typed, through their `row`; MenuItemRow adds the elements and the pointer
// handling.
Item {
    id: base

    // --- the place in a level ---
    // The cell of the line; the slot's repeater gives it.
    required property int index
    readonly property LevelLineSlot slot: parent as LevelLineSlot
    readonly property LevelBodyBase body: slot ? slot.body : null
    readonly property LevelViewBase level: body ? body.level : null
    // A row whose level is going away reads nothing of it.
    readonly property bool live: level !== null
    readonly property int row: live ? slot.line.first + slot.line.stride * index : -1
    // While a reused slot takes its new line, its entries may still be the old line's.
    property entryRow no_entry
    // The record with its picture; the widget's entry goes without it.
    readonly property entryRow source_entry: live ? (slot.entries[index] ?? no_entry) : no_entry
    readonly property bool full_width: live && LevelParts.row_spans_full_width(level.columns, body.names_shown,
                                                                               entry_separator)
    readonly property bool drop_lines_apply: live && body.drop_marker_shown && body.drop_line < 0 && full_width

    x: live ? LevelParts.row_content_x(level.columns, body.names_shown, entry_separator, entry_column,
                                       body.column_width) : 0

    // --- inputs ---
    property var entry: live ? LevelParts.display_entry(source_entry) : ({
        column: 0, folded: false, location: "", has_icon: false, has_marks: false, hidden: false,
        icon: undefined, is_folder: false, symlink: false, starting: false, line: 0, marks: "", name: "",
        other_root: false, in_archive: false, marked: false, plain_folder: false, separator: false,
        submenu: false, target_unanswered: false
    })
    // The entry's fields the row's parts read, each its own property: every typed letter gives
    // every row in view a new entry, and a field that keeps its value wakes none of its readers.
    readonly property bool entry_separator: entry.separator
    readonly property int entry_column: entry.column
    readonly property bool entry_starting: entry.starting
    readonly property string entry_location: entry.location
    readonly property bool entry_marked: entry.marked
    readonly property bool entry_has_marks: entry.has_marks
    readonly property string entry_marks: entry.marks
    readonly property string entry_name: entry.name
    readonly property bool entry_hidden: entry.hidden
    readonly property bool entry_submenu: entry.submenu
    readonly property bool entry_symlink: entry.symlink
    readonly property bool entry_is_folder: entry.is_folder
    readonly property bool entry_plain_folder: entry.plain_folder
    property real row_width: !live ? 0 : full_width ? body.viewport_width : body.column_width
    property real row_height: live ? slot.line.height : 0
    property real icon_cell_width: live ? body.icon_size : 16
    // Compared before it is set: a picture read from each new record would wake the icon of
    // every row in view at every typed letter.
    readonly property entryPicture entry_picture: source_entry.picture
    // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is read.
    property var icon_image: live ? entry_picture.image : entry.icon  // qmllint disable type
    property bool has_own_icon: live ? source_entry.has_icon : !!entry.has_icon
    // Draws no icon at all, not even the placeholder: the settings stage's picture rows show a
    // thumbnail there.
    property bool icon_hidden: false
    property real font_size: 0
    // The window's default font size; 0 while it has none. The names follow it, and it grows
    // with the menu's size.
    property real window_font_size: live ? level.window_font_size : 0
    property real scale_factor: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    property bool selected: live && row === body.selected_row
    property bool show_selection: live ? body.show_selection : true
    property bool selection_muted: live && level.has_marked
    property bool open_child: live && row === body.open_child_row
    property bool held: live && row === body.held_child_row
    property bool opens_left: live && level.opens_left
    property bool reorder_enabled: live && level.can_reorder
    property bool drop_before: drop_lines_apply && row === body.drop_row
    property bool drop_after: drop_lines_apply && (body.names_shown
        ? row === body.entry_count - 1 && body.drop_row === body.entry_count
        : row === body.drop_row - 1)
    property bool drop_into: live && (row === body.drop_folder_row || row === body.window_drop_row)
    property bool arrow_badge: live && row === body.arrow_badge_row
    property bool renaming: live && row === level.edit_row
    property bool force_pressed: false
    property bool has_manual_order: live && level.has_manual_order
    // Bytes into the name's UTF-8 form.
    property int edit_cursor: live ? level.edit_select_len : 0
    property real drag_min_x: live ? -x : 0
    property real drag_max_x: live ? body.viewport_width - x : row_width
    property int context_menu_row: live ? body.context_menu_row : 0

    // Derived.
    readonly property bool names_shown: MenuGlobals.names_shown
    readonly property bool drag_allowed: MenuInteraction.drag_drop_allowed
    readonly property bool highlighted: long_pressed || entry_marked || (selected && show_selection && !selection_muted)
    readonly property bool plain_divider: entry_separator && entry_name === ""
    // The widget binds it to its pointer.
    property bool pressed_look: false
    readonly property bool row_context_menu: !entry_separator && MenuInteraction.own_context_menu
    readonly property color name_colour: highlighted ? Theme.selected_text : Theme.text
    readonly property color dim_colour: highlighted
        ? Qt.rgba(Theme.selected_text.r, Theme.selected_text.g, Theme.selected_text.b, Theme.selected_text.a * 0.65)
        : Qt.rgba(Theme.secondary_text.r, Theme.secondary_text.g, Theme.secondary_text.b, Theme.secondary_text.a * 0.7)
    readonly property real text_size: font_size > 0 ? font_size : window_font_size > 0 ? window_font_size : 12
    readonly property real small_font_size: 0.85 * text_size
    // Fonts take whole pixels, and compiled and interpreted bindings round a half differently:
    // the name is drawn and measured at this one size, or a level measured for it cuts it.
    readonly property int name_pixel_size: Math.round(text_size)
    readonly property real inset: names_shown ? (Theme.retro_style ? 3 : 6) : 1
    readonly property real content_left: names_shown ? 13 : Math.max(0, (row_width - icon_cell_width) / 2)
    readonly property bool mirrored: Look.right_to_left && names_shown
    readonly property bool spinner_running: entry_starting && !Look.reduce_motion
    readonly property bool chevron_shown: names_shown && entry_submenu && !entry_starting && !Theme.classic_style

    // State.
    property bool long_pressed: false
    property bool dragging: false
    property bool moved_away: false
    property bool touch_press: false
    property bool ctrl_down: false
    property bool shift_down: false
    property bool right_press: false
    property real press_x: 0
    property real press_y: 0
    property bool reordering: false
    property bool tip_shown: false
    property bool name_elided: false
    property real spin_clock: 0
    property var context_menu_popup: null

    signal activated()
    signal double_clicked()
    signal modified_click(bool control, bool shift)
    signal hovered()
    signal unhovered()
    signal tip_requested(bool show, bool forced)
    signal secondary_click()
    signal drag_out(bool right_button)
    signal reorder_started()
    signal reorder_moved(real x, real y)
    signal reorder_dropped()
    signal reorder_cancelled()
    signal show_in_file_manager()
    signal rename_committed()
    signal rename_cancelled()
    signal separate_menu_requested()
    signal order_reset_requested()
    signal pointer_pressed_changed(bool pressed)

    // --- the events, to the level ---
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
    onHovered: {
        if (!live) return
        if (row !== body.selected_row) body.ensure_skip_row = row
        level.row_hovered(level.level_index, row)
    }
    onUnhovered: if (live) level.row_unhovered(level.level_index, row)
    onActivated: if (live) level.row_clicked(level.level_index, row)
    onModified_click: (control, shift) => { if (live) level.row_clicked_with_modifiers(level.level_index, row, control, shift) }
    onDouble_clicked: if (live) level.row_opened(level.level_index, row)
    onDrag_out: (right_button) => { if (live) level.drag_out_started(level.level_index, row, right_button) }
    onReorder_started: {
        if (!live) return
        body.drag_source_row = -1
        body.drop_folder_row = -1
    }
    onReorder_moved: (x, y) => { if (live) body.reorder_drag_move(row, x + base.x, y + slot.line.y) }
    onReorder_dropped: if (live) body.reorder_drag_end()
    onReorder_cancelled: if (live) body.reorder_drag_cancel()
    onShow_in_file_manager: if (live) level.row_reveal_requested(level.level_index, row)
    onSecondary_click: if (live) level.row_noop(level.level_index, row)
    onTip_requested: (show, forced) => { if (live) show_tip(show, forced) }
    onSeparate_menu_requested: if (live) level.folder_rules_requested(level.level_index, row)
    onRename_committed: if (live) level.edit_committed(level.level_index)
    onRename_cancelled: if (live) level.edit_cancelled(level.level_index)
    onOrder_reset_requested: if (live) level.order_reset_requested(level.level_index)
    onPointer_pressed_changed: (pressed) => { if (live) level.pointer_pressed_changed(pressed) }
}
