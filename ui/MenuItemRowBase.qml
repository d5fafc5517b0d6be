import QtQuick
import QtQuick.Window
import Korvelin.App

// What a menu row is apart from its elements: the entry and the owner's values it shows, the
// values derived from them, the pointer state and the callbacks. The row's parts read it typed,
// through their `row`; MenuItemRow adds the elements and the pointer handling.
Item {
    // Inputs.
    property var entry: ({
        column: 0, folded: false, location: "", has_icon: false, has_marks: false, hidden: false,
        icon: undefined, is_folder: false, symlink: false, starting: false, line: 0, marks: "", name: "",
        other_root: false, in_archive: false, marked: false, plain_folder: false, separator: false,
        submenu: false, target_unanswered: false
    })
    property real row_width: 0
    property real row_height: 0
    property real icon_cell_width: 16
    property var icon_image: entry.icon
    property bool has_own_icon: !!entry.has_icon
    // Draws no icon at all, not even the placeholder: the settings stage's picture rows show a
    // thumbnail there.
    property bool icon_hidden: false
    property real font_size: 0
    // The window's default font size; 0 while it has none.
    property real window_font_size: 0
    property real scale_factor: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    property bool selected: false
    property bool show_selection: true
    property bool selection_muted: false
    property bool open_child: false
    property bool held: false
    property bool opens_left: false
    property bool reorder_enabled: false
    property bool drop_before: false
    property bool drop_after: false
    property bool drop_into: false
    property bool arrow_badge: false
    property bool renaming: false
    property bool force_pressed: false
    property bool has_manual_order: false
    // Bytes into the name's UTF-8 form.
    property int edit_cursor: 0
    property real drag_min_x: 0
    property real drag_max_x: row_width
    property int context_menu_row: 0

    // Derived.
    readonly property bool names_shown: MenuGlobals.names_shown
    readonly property bool drag_allowed: MenuInteraction.drag_drop_allowed
    readonly property bool highlighted: long_pressed || entry.marked || (selected && show_selection && !selection_muted)
    readonly property bool plain_divider: entry.separator && entry.name === ""
    // The widget binds it to its pointer.
    property bool pressed_look: false
    readonly property bool row_context_menu: !entry.separator && MenuInteraction.own_context_menu
    readonly property color name_colour: highlighted ? Theme.selected_text : Theme.text
    readonly property color dim_colour: highlighted
        ? Qt.rgba(Theme.selected_text.r, Theme.selected_text.g, Theme.selected_text.b, Theme.selected_text.a * 0.65)
        : Qt.rgba(Theme.secondary_text.r, Theme.secondary_text.g, Theme.secondary_text.b, Theme.secondary_text.a * 0.7)
    readonly property real text_size: font_size > 0 ? font_size : window_font_size > 0 ? window_font_size : 12
    readonly property real small_font_size: 0.85 * text_size
    readonly property real inset: names_shown ? (Theme.retro_style ? 3 : 6) : 1
    readonly property real content_left: names_shown ? 13 : Math.max(0, (row_width - icon_cell_width) / 2)
    readonly property bool mirrored: Look.right_to_left && names_shown
    readonly property bool spinner_running: entry.starting && !Look.reduce_motion
    readonly property bool chevron_shown: names_shown && entry.submenu && !entry.starting && !Theme.classic_style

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
}
