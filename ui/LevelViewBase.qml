import QtQuick
import Korvelin.App

// What a level view is apart from its elements: the level record and the window's values it
// shows, the values derived from them, and the signals its events leave by. The level's parts
// read it typed, through their `level`; LevelView adds the frame and the body.
Item {
    // --- the level record ---
    property int level_index: 0
    property var rows: null
    property var lines: null
    property var line_steps: null
    property real level_x: 0
    property real level_y: 0            // from the window's bottom edge while from_bottom
    property real level_width: 0
    property real content_height: NaN   // the height the level asks for
    property real lines_height: 0       // y + height of the last line
    property int columns: 1
    property bool is_root: level_index === 0
    property bool loading: false
    property bool overlapping: false
    property bool opens_left: false
    property bool is_active: false
    property bool notice_space: false
    property string search_text: ""
    property string composition_text: ""
    property bool search_open: false
    property bool search_selected: false
    property int entry_count: 0
    property int folder_count: 0
    property bool filtered: false
    property bool notice_is_error: false
    property int selected_row: -1
    property int open_row: -1
    property bool open_row_clicked: false
    property int edit_row: -1
    property int edit_select_len: 0
    property string notice_text: ""
    property real notice_extra: 0       // the footer's room for notice lines beyond the first
    property bool notice_is_rating: false
    property bool notice_has_action: false
    property string status_text: ""
    property bool can_reorder: false
    property bool has_marked: false
    property bool has_manual_order: false
    property string title: ""
    property string title_tooltip: ""
    property var title_variants: []
    // The body (a LevelBodyBase), as the menu window reads it without the view's own types;
    // untyped, as the body's type names this one.
    property var level_body: null

    // --- the window's values ---
    // Answers can_paste and request_row_tooltip, takes row_tooltip_arrived; holds hovered_level.
    property var menu_window: null
    property bool from_bottom: false
    property real window_height: 0
    property real max_level_height: 0
    property bool levels_faded: false
    property int level_frame_count: 0
    property real measure_row_height: 24
    property real base_row_height: 24
    property real icon_size: 16
    property int active_level: 0
    property int header_focus: 0
    property int drop_level: -1
    property int window_drop_row: -1
    property int context_menu_level: -1
    property int context_menu_request: 0
    property int dragged_level: -1
    property int dragged_row: -1
    property int focus_epoch: 0
    property bool resize_enabled: false
    property bool keys_focused: false
    property real scale_factor: 1
    property real window_font_size: 0
    // The drag the application runs: its ticks and the pointer in window coordinates.
    property int drag_end_seq: DragImage.cursor_count
    property int drag_move_seq: DragImage.moved_count
    property int drop_seq: DragImage.touch_count
    property real drag_x: DragImage.pointer_x
    property real drag_y: DragImage.pointer_y
    // Makes the header's search field before the first search, hidden.
    property bool search_field_ahead: false
    // The header's settings-and-more button while one is shown.
    property Item more_button: null
    // The row widget, a MenuItemRowBase; the program's own (LevelView's default) unless a host
    // gives another. The rows read their level through this base: it names no row type.
    property Component row_component: null
    property Component default_row_component: null
    readonly property Component shown_row_component: row_component ? row_component : default_row_component

    // --- derived frame values ---
    readonly property real level_height: isNaN(content_height) ? max_level_height
                                                               : Math.min(max_level_height, content_height)
    readonly property bool level_hidden: loading || (level_index !== 0 && level_frame_count > 0)

    signal row_clicked(int level, int row)
    signal row_clicked_with_modifiers(int level, int row, bool ctrl, bool shift)
    signal row_opened(int level, int row)
    signal row_hovered(int level, int row)
    signal row_unhovered(int level, int row)
    signal row_noop(int level, int row)
    signal row_reveal_requested(int level, int row)
    signal drag_out_started(int level, int row, bool right_button)
    signal folder_rules_requested(int level, int row)
    signal edit_committed(int level)
    signal edit_cancelled(int level)
    signal order_reset_requested(int level)
    signal reorder_drag_active(bool active)
    signal pointer_pressed_changed(bool pressed)
    signal row_moved(int level, int source_row, int insert_index)
    signal drop_into_folder_requested(int level, int source_row, int folder_row)
    signal drag_left_list(int level, int row)
    signal hover_cancelled(int level)
    signal visible_rows_changed(int level, int first_row, int row_count)
    signal list_origin_changed(int level, real y)
    signal notice_height_changed(int level, real extra)
    signal anchor_changed(int level, real x, real y)
    signal window_dragged()
    signal app_menu_requested(int level, real x, real y, int kind)
    signal background_menu_requested(int level, real x, real y)
    // A context menu's own window (the background menu or a row's menu) opened or closed: the
    // menu stays open meanwhile.
    // `focus_back`: on closing it handed the keys back to the menu window.
    signal background_menu_shown(bool shown, bool focus_back)
    signal notice_action(int level)
    signal notice_dismissed(int level)
    signal resize_dragged(real dx, real dy)
    signal resize_released()
    signal resize_double_clicked(bool width)
    signal header_pressed(int level, real x, real y, bool title_shown)
    signal command_chosen(string command)
    signal command_menu_requested(string command, int level, real x, real y)
    signal app_menu_button_clicked(real x, real y, real width, real height)
    signal open_level_folder(int level)
    signal search_focus_requested(int level)
    signal feedback_requested()
    signal new_folder_requested(int level)
    signal new_divider_requested(int level)
    signal paste_requested(int level)
    // A touch tap asks the window for its hidden search input (the window raises level_tapped).
    signal touch_focus_requested()
    // A row's own context menu closed: the window's keys take the keyboard back from it.
    signal context_menu_closed()
    signal search_cleared(int level)
    signal level_activated(int level)

    // The open background menu; a new request closes it first.
    property var background_menu: null

    // Results the window answers; false or empty without an answer.
    function window_answer(name, args, fallback) {
        if (!menu_window || typeof menu_window[name] !== "function") return fallback
        return menu_window[name].apply(menu_window, args)
    }

    // The window's hovered level follows the pointer over the levels' empty areas; a late leave
    // of this level keeps a level the pointer has entered since.
    function empty_area_hover_changed(hovered) {
        if (!menu_window) return
        if (hovered) menu_window.hovered_level = level_index
        else if (menu_window.hovered_level === level_index) menu_window.hovered_level = -1
    }
}
