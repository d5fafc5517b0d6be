import QtQuick
import Korvelin.App

// What a level of the stage's sample menu is apart from its elements: the holder's inputs and
// the sizes, header, footer and row rules derived from them. The level's parts read it typed,
// through their `level`; StageMenuLevel adds the panel and the parts.
Item {
    id: base

    // --- set by the sample menu ---
    property bool first_level: false
    property real level_width: 0
    property real level_height: 0
    property real header_height: 30
    property real footer_height: 0
    property real unit: 12
    property real icon_scale: 1
    property real row_height: 24
    property real scroll_column_width: 0
    property int columns: 1
    property bool icon_only: false
    property bool function_keys_at_bottom: false
    property bool search_bar_shown: true
    property bool search_bar_at_bottom: false
    property string search_text: ""
    property bool show_title: true
    property string title: ""
    property var title_variants: []
    // The Opening and closing page is shown: the first level offers the pin.
    property bool show_pin: false
    property bool pinned: false
    property bool colour_targets: false
    property bool show_notice: false
    property var rows: null
    // Rows laid out; -1: as many as `rows` holds.
    property int row_count: -1
    property int selected_row: -1
    property bool open_folder_shown: true
    property int pending_row: -1
    property bool pending_released: false
    property bool pending_keeps_places: false
    property int gap_row: -1
    property int drag_from: -1
    property int drag_to: -1
    property bool drag_applied: false
    property bool thumbnails_on: false
    property var sample_picture: undefined
    property int folder_count: 0
    property int file_count: 0
    property string footer_text: ""
    property bool scroll_bar_arrows: false
    property bool scroll_bar_active: false
    // The blurred wallpaper behind a glass level, and where the level lies on the stage it covers.
    property var backdrop_image: undefined
    property real backdrop_x: 0
    property real backdrop_y: 0
    property real backdrop_width: 0
    property real backdrop_height: 0

    signal colour_part_clicked(int index)

    // --- derived ---
    readonly property bool rtl: Look.right_to_left
    readonly property real k: unit / 12
    readonly property int pointed_part: colour_targets ? ColourPartNames.pointed_part : -2
    // Raised by the header buttons that carry the pin command.
    property int pin_rows: 0
    readonly property int head_count: (head_revision, head_rows_count())
    function head_rows_count() {
        const model = MenuGlobals.app_menu_row_model
        return model ? model.rowCount() : 0
    }
    property int head_revision: 0
    readonly property bool show_pin_button: first_level && show_pin && pin_rows === 0
    readonly property int button_count: (head_revision, first_level
        ? (MenuGlobals.extra_row ? 1 : 0) + head_count + (show_pin_button ? 1 : 0)
        : (MenuGlobals.open_folder_key_shown ? 1 : 0))
    readonly property bool buttons_at_bottom: button_count > 0 && function_keys_at_bottom
    readonly property bool search_in_header: search_bar_shown && !search_bar_at_bottom
    readonly property bool header_search_active: search_in_header && search_text !== ""
    readonly property bool bottom_search_active: search_bar_shown && search_bar_at_bottom && search_text !== ""
    readonly property bool buttons_in_header: button_count > 0 && !function_keys_at_bottom && !header_search_active
    readonly property bool buttons_shown: buttons_in_header || buttons_at_bottom
    readonly property real bottom_buttons_width: buttons_at_bottom ? k * 32 * button_count + k * 8 : 0
    readonly property real buttons_y: buttons_at_bottom ? (footer_height - k * 26) / 2 + level_height - footer_height
                                                        : (header_height - k * 26) / 2
    readonly property bool show_feedback_button: first_level && MenuGlobals.show_function_key_feedback
    readonly property real bottom_leading_inset: show_feedback_button ? k * 32 : 8
    readonly property real column_width: (level_width - scroll_column_width
        + (scroll_column_width > 0 && !icon_only && !Theme.retro_style ? 3 : 0)) / Math.max(columns, 1)
    readonly property int tiles_per_row: Math.max(1, Math.floor((level_width - scroll_column_width
        - (Theme.retro_style ? 6 : 12)) / (row_height * 1.5)))
    readonly property int shown_row_count: row_count >= 0 ? row_count : rows ? rows.count : 0
    readonly property int rows_per_column: icon_only ? Math.ceil(shown_row_count / tiles_per_row)
                                                     : Math.ceil(shown_row_count / Math.max(columns, 1))
    readonly property real list_height: (icon_only ? row_height * 1.5 : row_height) * rows_per_column
    readonly property bool pending_active: pending_row >= 0 && !pending_released

    Connections {
        target: MenuGlobals.app_menu_row_model
        ignoreUnknownSignals: true
        function onModelReset() { base.head_revision++ }
        function onRowsInserted() { base.head_revision++ }
        function onRowsRemoved() { base.head_revision++ }
    }

    // x of the trailing function-key slot n, slot 0 outermost.
    function slot_x(n) {
        return rtl ? (n + 1) * k * 32 - k * 22 : level_width - (n + 1) * k * 32 - k * 4
    }
}
