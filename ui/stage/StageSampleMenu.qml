import QtQuick
import Korvelin
import Korvelin.App

// The sample desktop beside the settings pages: the user's wallpaper (or a gradient of the
// accent), a panel along the top with the tray, a taskbar along the bottom, and the two-level
// sample menu cascaded over them in the edited look. It only shows; a click on a colour target
// is its one output.
Item {
    id: menu

    // --- bound by the settings window ---
    property int stage_part: 0
    property int demo_kind: 0
    property bool columns_focus: false
    property real size_percent: 100
    property real icon_size_percent: 100
    property real row_height_percent: 100
    property int columns_max: 1
    property real height_min_percent: 0
    property real height_max_percent: 60
    property real width_min_percent: 50
    property real width_max_percent: 100
    property bool width_fit_names: false
    property bool overlapping_submenus: false
    property real overlapping_offset_pixels: 150
    property real submenu_gap_pixels: 0
    property real scroll_bar_width_pixels: 15
    property bool scroll_bar_arrows: true
    property bool opens_right: true
    property bool open_direction_when_moved: false
    property bool appear_at_mouse_location: false
    property bool moved_placement: false
    property bool search_bar_shown: true
    property bool search_bar_at_bottom: false
    property bool function_keys_at_bottom: false
    property bool search_in_second_level: false
    property bool first_level_hidden: false
    property bool second_level_suppressed: false
    // The search demonstration's timeline, 0..1.
    property real search_progress: 0
    property var stage_search_frames: []
    property bool colour_targets: false
    property bool icon_only: false
    property real level_opacity: 1
    property real stage_width: 436
    property real stage_height: 236
    property stageLevel stage_level
    property var stage_sample_rows: null
    property var stage_sample_sub_rows: null
    property var stage_search_rows: null
    property stageDrop stage_drop
    // The wallpaper and its blurred copy (glass styles); no picture: the gradient shows.
    property var background_image: undefined
    property var background_image_alt: undefined
    property var tray_picture: undefined
    property bool tray_icon_shown: true
    property bool show_in_taskbar: false
    property bool show_taskbar_label: false
    property string app_label: ""
    property string clock_line1_text: ""
    property string clock_line2_text: ""
    property var folder_rows: null
    // The first level's title and its shorter forms, by the window's rule.
    property string first_title: ""
    property var first_title_variants: []
    property bool show_title: true
    // The Opening and closing page is shown: the first level offers its pin.
    property bool opening_page: false
    property bool pin_on_open: false
    property bool show_thumbnails: false
    property var sample_picture: undefined
    // The menu folder did not answer: the first level shows its notice.
    property bool folder_unanswered: false
    // What the demonstrations do to the first level's rows.
    property bool drop_row_arrived: false
    property bool row_dragged_out: false
    property int selected_row: -1
    property int gap_row: -1
    property int drag_from: -1
    property int drag_to: -1
    property bool drag_applied: false

    signal colour_part_clicked(int index)

    // --- derived ---
    readonly property bool rtl: Look.right_to_left
    readonly property real size_factor: size_percent / 100
    readonly property real head: 30 * size_factor
    readonly property real unit: 12 * size_factor
    readonly property real sample_scale: size_factor * (stage_width - 36) * 0.5 / 300 * 3
    readonly property real row_height: 24 * row_height_percent / 100 * size_factor
    readonly property real icon_factor: icon_size_percent / 100 * size_factor
    readonly property real panel_height: 28
    readonly property real available_height: stage_height - panel_height
    readonly property int drop_count: stage_drop.rows ? stage_drop.rows.rowCount() : 0
    readonly property bool drop_rows_shown: (demo_kind === 14 || demo_kind === 15 || demo_kind === 17) && drop_count > 0
    readonly property int search_step_count: stage_search_frames ? stage_search_frames.length : 0
    readonly property int search_steps_shown: demo_kind !== 10 ? 0 : Look.reduce_motion ? search_step_count
        : Math.floor(Math.min(1, search_progress / 0.7) * search_step_count)
    readonly property string search_text: search_steps_shown > 0 ? stage_search_frames[search_steps_shown - 1] : ""
    readonly property bool search_done: search_steps_shown > 0 && search_steps_shown === search_step_count
    readonly property bool results_in_first: search_done && !search_in_second_level
    // The model's count notifies; rowCount() would be read once.
    readonly property int search_row_count: stage_search_rows ? stage_search_rows.count : 0
    readonly property bool footer_line_shown: icon_only ? stage_level.open_folder_name !== ""
                                                        : MenuGlobals.show_count_of_elements_below
    readonly property real bottom_bar_height: function_keys_at_bottom && first.button_count > 0 ? head + 4
        : footer_line_shown || (search_bar_shown && search_bar_at_bottom) || first.show_feedback_button ? 22 * size_factor : 0
    readonly property int first_rows_count: results_in_first ? search_row_count
        : drop_rows_shown ? stage_drop.row_count - (demo_kind === 15 || drop_row_arrived ? 0 : 1)
        : stage_level.row_count - (row_dragged_out ? 1 : 0)
    readonly property real max_level_height: columns_focus
        ? bottom_bar_height + head + 12 + row_height * Math.ceil(first_rows_count * 0.5)
        : (available_height - 20) * Math.max(height_max_percent, height_min_percent) / 100
    readonly property int first_columns: max_level_height >= bottom_bar_height + row_height * first_rows_count + head + 12
                                         || columns_max < 2 || icon_only ? 1
        : Math.min(columns_max, Math.ceil(row_height * first_rows_count / Math.max(row_height, max_level_height - head - 12)))
    // As wide as the names need, a column of the first level no narrower than its function keys
    // side by side need, the second level than its title too, as in the real menu.
    function fitted_percent(needed_pixels) {
        return width_fit_names ? Math.min(width_max_percent, Math.max(width_min_percent, needed_pixels / sample_scale))
                               : width_max_percent
    }
    function keys_width(level) {
        return stage_level.function_keys_width(level.button_count, size_factor, level.bw, function_keys_at_bottom,
                                               search_bar_shown)
    }
    readonly property real names_width: icon_factor * 16 + widest.advanceWidth + 80
    readonly property real level_width_percent: fitted_percent(Math.max(names_width, Math.ceil(keys_width(first)) / first_columns))
    readonly property real second_width_percent: fitted_percent(Math.max(names_width, Math.ceil(keys_width(second)),
                                                                         show_title ? Math.ceil(second.title_width) : 0))
    readonly property real first_width: scroll_bar_width_pixels + 4 + sample_scale * level_width_percent * first_columns
    readonly property real second_width: second_width_percent * sample_scale
    readonly property real second_offset_units: overlapping_submenus
        ? Math.max(20, Math.min(overlapping_offset_pixels, level_width_percent * 3))
        : first_columns * level_width_percent * 3 + submenu_gap_pixels
    readonly property real second_offset: (stage_width - 36) * 0.5 / 300 * second_offset_units * size_factor
    readonly property bool second_goes_right: moved_placement && !open_direction_when_moved ? !opens_right : opens_right
    readonly property bool second_level_allowed: !first_level_hidden && !second_level_suppressed && !results_in_first
    readonly property bool second_level_shown: second_level_allowed && stage_level.open_folder_position >= 0
    // The first level's list: rows in columns, or tile lines with icons only.
    readonly property int first_tiles: Math.max(1, Math.floor((first_width - (scroll_bar_width_pixels + 4)
                                                               - (Theme.retro_style ? 6 : 12)) / (row_height * 1.5)))
    readonly property int first_rows_per_column: icon_only ? Math.ceil(first_rows_count / first_tiles)
                                                           : Math.ceil(first_rows_count / Math.max(first_columns, 1))
    readonly property real first_list_height: (icon_only ? row_height * 1.5 : row_height) * first_rows_per_column
    // A folder that does not answer has no rows but its notice line, kept clear of the footer.
    readonly property real first_notice_room: folder_unanswered ? 26 : 0
    readonly property real first_height: Math.max(columns_focus ? 0 : height_min_percent * (available_height - 20) / 100,
        Math.min(max_level_height, bottom_bar_height + first_list_height + first_notice_room + head + 12))
    readonly property real first_x: appear_at_mouse_location
        ? Math.max(12, Math.min(stage_width - 12 - first_width, stage_width * 0.5 - (opens_right ? first_width : 0)))
        : moved_placement ? (stage_width - first_width) * 0.5 + (opens_right ? 1 : -1) * stage_width * 0.125
        : opens_right ? 12 : stage_width - 12 - first_width
    readonly property real first_y: appear_at_mouse_location
        ? Math.max(36, Math.min(stage_height * 0.5, available_height + panel_height - 12 - first_height)) : 36
    readonly property bool second_search_ends: search_in_second_level && search_done
    readonly property int second_rows_count: second_search_ends ? search_row_count : stage_level.sub_row_count
    readonly property real second_bottom_bar_height: function_keys_at_bottom && MenuGlobals.open_folder_key_shown ? head + 4
        : search_bar_shown && search_bar_at_bottom && search_in_second_level ? 22 * size_factor : 0
    readonly property real second_list_height: (icon_only ? row_height * 1.5 * Math.ceil(second_rows_count
        / Math.max(1, Math.floor((second_width - (Theme.retro_style ? 6 : 12)) / (row_height * 1.5)))) : row_height * second_rows_count)
    readonly property real second_height: second_bottom_bar_height + second_list_height + head + (colour_targets ? 34 : 12)
    readonly property real second_raw_x: second_goes_right
        ? first_x + second_offset + (overlapping_submenus ? 0 : scroll_bar_width_pixels + 4)
        : (overlapping_submenus ? first_x : first_x + second_width * (first_columns - 1)) - second_offset
    readonly property real second_x: moved_placement || appear_at_mouse_location
        ? Math.max(4, Math.min(stage_width - 4 - second_width, second_raw_x)) : second_raw_x
    readonly property real second_y: Math.min(first_y + head + 4 + row_height
        * (first_rows_per_column > 0 ? Math.max(0, stage_level.open_folder_position) % first_rows_per_column : 0),
        panel_height + available_height - 12 - second_height)
    readonly property real corner_size: Math.min(first_width, first_height, 64)

    // The panel's tray.
    readonly property color panel_foreground: "white"
    readonly property real tray_anchor_x: mirrored(stage_width - 90, 26)
    readonly property real menu_icons_width: tray_icons.implicitWidth
    readonly property real menu_icons_x: rtl ? tray_anchor_x + 26 : tray_anchor_x - menu_icons_width
    property real preview_reveal: stage_part === 4 && menu_icons_width <= 0 ? 1 : 0
    Behavior on preview_reveal {
        NumberAnimation {
            duration: Look.reduce_motion ? 0 : 300
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    // The box that marks the sample part the pointed-at setting concerns; the window picks its width.
    readonly property real focus_frame_x: {
        switch (stage_part) {
            case 1: case 3: return tray_anchor_x
            case 4: return rtl ? 26 + tray_anchor_x : tray_anchor_x - (menu_icons_width + (preview_reveal > 0 ? 26 : 0))
            case 2: return mirrored(144, 48)
            case 15: return rtl ? first_x + 4 : first_x + first_width - (scroll_bar_width_pixels + 4)
            case 7: return second_x
            case 13: return first_x - 12
            case 14: return rtl ? first_x + first_width - corner_size : first_x - 12
            default: return first_x
        }
    }
    readonly property real footer_focus_height: Math.max(bottom_bar_height, 12)
    readonly property bool focus_on_footer: stage_part === 9 || (stage_part === 10 && function_keys_at_bottom)
                                            || (stage_part === 11 && search_bar_at_bottom)
    readonly property real focus_frame_y: {
        switch (stage_part) {
            case 1: case 3: case 4: return 0
            case 2: return stage_height - 55
            case 5: case 6: case 15: return first_y + head + 4
            case 7: return second_y
            case 12: return first_y + head + 4 + row_height * Math.max(0, stage_level.open_folder_position)
            case 13: case 14: return first_y - 12
            default: return focus_on_footer ? first_y + first_height - footer_focus_height : first_y
        }
    }
    readonly property real focus_frame_height: {
        switch (stage_part) {
            case 1: case 3: case 4: return 28
            case 2: return 48
            case 5: case 6: case 15: return first_list_height
            case 7: return second_height
            case 8: return head
            case 12: return row_height
            case 13: return first_height + 24
            case 14: return corner_size + 12
            default: return focus_on_footer ? footer_focus_height : (stage_part === 10 || stage_part === 11) ? head : first_height
        }
    }

    readonly property real focus_frame_width: {
        switch (stage_part) {
            case 1: case 3: return 26
            case 2: return 48
            case 4: return menu_icons_width + (preview_reveal > 0 ? 26 : 0)
            case 6: return 16 * icon_factor + 14
            case 7: return second_width
            case 13: return first_width + 24
            case 14: return corner_size + 12
            case 15: return scroll_bar_width_pixels
            default: return first_width
        }
    }
    // The horizontal stretch the shown levels cover, and the bottom of the whole sample menu.
    readonly property real levels_left: second_level_shown ? Math.min(first_x, second_x) : first_x
    readonly property real levels_right: second_level_shown ? Math.max(first_x + first_width, second_x + second_width)
                                                            : first_x + first_width
    readonly property real menu_bottom: second_level_shown ? Math.max(first_y + first_height, second_y + second_height)
                                                           : first_y + first_height
    // The vertical middle of row `row` of the first level; -1 for no row.
    // A row in a later column is found in its column; one scrolled past the level's end is
    // aimed at where the list ends.
    function row_centre_y(row) {
        if (row < 0) return -1
        const per_column = Math.max(first_rows_per_column, 1)
        const y = first_y + head + 4 + row_height * (row % per_column + 0.5)
        return Math.min(y, first_y + first_height - bottom_bar_height - row_height / 2)
    }

    function mirrored(x, w) { return rtl ? stage_width - x - w : x }
    // The first level's width when its last column takes `percent`.
    function first_width_for(percent) {
        return scroll_bar_width_pixels + 4 + sample_scale * (percent + level_width_percent * (first_columns - 1))
    }

    implicitWidth: Math.max(widest.advanceWidth, background_image ? background_image.width : 0)
    width: stage_width
    height: stage_height
    // A second level that does not fit runs out of the stage: it must not cover the pages.
    clip: true

    TextMetrics {
        id: widest
        font.pixelSize: 12 * menu.size_factor
        text: menu.stage_level.widest_name
    }

    Rectangle {
        objectName: "stage_background"
        width: menu.stage_width
        height: menu.stage_height
        radius: 10
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.dark ? Qt.darker(Look.accent, 1.8) : Qt.lighter(Look.accent, 1.9) }
            GradientStop { position: 1; color: Theme.dark ? Qt.darker(Look.accent, 1.3) : Qt.lighter(Look.accent, 1.2) }
        }
    }
    Item {
        objectName: "wallpaper"
        visible: wallpaper.source !== ""
        width: menu.stage_width
        height: menu.stage_height
        clip: true
        Image {
            id: wallpaper
            width: menu.stage_width
            height: menu.stage_height
            // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
            source: menu.background_image ? RowPictures.icon_source(menu.background_image, "transparent") : ""  // qmllint disable type
            fillMode: Image.PreserveAspectCrop
            horizontalAlignment: menu.rtl ? Image.AlignLeft : Image.AlignRight
            // Each window prepares its own: kept in Qt Quick's picture cache, it outlives the window.
            cache: false
        }
    }

    // The sample panel along the top.
    Rectangle {
        objectName: "panel_bar"
        width: menu.stage_width
        height: menu.panel_height
        color: "#e6000000"
    }
    Rectangle {
        objectName: "start_mark"
        x: menu.mirrored(10, 30)
        y: 8
        width: 30
        height: 12
        radius: 6
        color: Qt.rgba(1, 1, 1, 0.3)
    }
    Repeater {
        model: 3
        // qmllint disable unqualified
        StageTrayPlaceholder { panel_width: menu.stage_width; foreground: menu.panel_foreground }
        // qmllint enable unqualified
    }
    Image {
        objectName: "program_tray_icon"
        visible: menu.tray_icon_shown
        x: menu.tray_anchor_x + 5
        y: 6
        width: 16
        height: 16
        // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
        source: menu.tray_picture ? RowPictures.icon_source(menu.tray_picture, "transparent") : ""  // qmllint disable type
        sourceSize.width: 32
        sourceSize.height: 32
    }
    Row {
        id: tray_icons
        objectName: "menu_tray_icons"
        x: menu.menu_icons_x
        height: menu.panel_height
        Repeater {
            model: menu.folder_rows
            // qmllint disable unqualified
            StageMenuTrayIcon { tray_picture: menu.tray_picture }
            // qmllint enable unqualified
        }
    }
    Loader {
        active: menu.preview_reveal > 0
        // qmllint disable unqualified
        sourceComponent: StageMenuTrayIconPreview {
            reveal: menu.preview_reveal
            icons_x: menu.menu_icons_x
            icons_width: menu.menu_icons_width
            tray_picture: menu.tray_picture
        }
        // qmllint enable unqualified
    }

    StageTaskbar {
        stage_width: menu.stage_width
        stage_height: menu.stage_height
        show_in_taskbar: menu.show_in_taskbar
        show_taskbar_label: menu.show_taskbar_label
        app_picture: menu.tray_picture
        app_label: menu.app_label
        folder_rows: menu.folder_rows
        clock_line1_text: menu.clock_line1_text
        clock_line2_text: menu.clock_line2_text
        foreground: menu.panel_foreground
    }

    StageMenuLevel {
        id: first
        objectName: "first_level"
        visible: !menu.first_level_hidden
        opacity: menu.level_opacity
        x: menu.first_x
        y: menu.first_y
        first_level: true
        level_width: menu.first_width
        level_height: menu.first_height
        header_height: menu.head
        footer_height: menu.bottom_bar_height
        unit: menu.unit
        icon_scale: menu.icon_factor
        row_height: menu.row_height
        scroll_column_width: menu.scroll_bar_width_pixels + 4
        columns: menu.first_columns
        icon_only: menu.icon_only
        function_keys_at_bottom: menu.function_keys_at_bottom
        search_bar_shown: menu.search_bar_shown
        search_bar_at_bottom: menu.search_bar_at_bottom
        search_text: menu.search_in_second_level ? "" : menu.search_text
        show_title: menu.show_title
        title: menu.first_title
        title_variants: menu.first_title_variants
        show_pin: menu.opening_page
        pinned: menu.pin_on_open
        colour_targets: menu.colour_targets
        show_notice: menu.folder_unanswered
        rows: menu.results_in_first ? menu.stage_search_rows : menu.drop_rows_shown ? menu.stage_drop.rows : menu.stage_sample_rows
        row_count: menu.first_rows_count
        selected_row: menu.selected_row
        open_folder_shown: menu.second_level_shown
        pending_row: menu.drop_rows_shown && !menu.results_in_first ? menu.stage_drop.row.position : -1
        pending_released: menu.drop_row_arrived
        gap_row: menu.gap_row
        drag_from: menu.drag_from
        drag_to: menu.drag_to
        drag_applied: menu.drag_applied
        thumbnails_on: menu.show_thumbnails
        sample_picture: menu.sample_picture
        folder_count: menu.stage_level.folder_count
        file_count: menu.stage_level.file_count
        footer_text: menu.stage_level.open_folder_name
        scroll_bar_arrows: menu.scroll_bar_arrows
        scroll_bar_active: menu.stage_part === 15
        backdrop_image: menu.background_image_alt
        backdrop_x: menu.first_x
        backdrop_y: menu.first_y
        backdrop_width: menu.stage_width
        backdrop_height: menu.stage_height
        onColour_part_clicked: (index) => menu.colour_part_clicked(index)
    }

    StageMenuLevel {
        id: second
        objectName: "second_level"
        visible: menu.second_level_shown
        opacity: menu.level_opacity
        x: menu.second_x
        y: menu.second_y
        level_width: menu.second_width
        level_height: menu.second_height
        header_height: menu.head
        footer_height: menu.second_bottom_bar_height
        unit: menu.unit
        icon_scale: menu.icon_factor
        row_height: menu.row_height
        icon_only: menu.icon_only
        function_keys_at_bottom: menu.function_keys_at_bottom
        search_bar_shown: menu.search_bar_shown && (!menu.search_bar_at_bottom || menu.search_in_second_level)
        search_bar_at_bottom: menu.search_bar_at_bottom && menu.search_in_second_level
        search_text: menu.search_in_second_level ? menu.search_text : ""
        show_title: menu.show_title
        title: menu.stage_level.open_folder_name
        colour_targets: menu.colour_targets
        show_notice: menu.colour_targets
        rows: menu.second_search_ends ? menu.stage_search_rows : menu.stage_sample_sub_rows
        row_count: menu.second_rows_count
        thumbnails_on: menu.show_thumbnails
        sample_picture: menu.sample_picture
        backdrop_image: menu.background_image_alt
        backdrop_x: menu.second_x
        backdrop_y: menu.second_y
        backdrop_width: menu.stage_width
        backdrop_height: menu.stage_height
        onColour_part_clicked: (index) => menu.colour_part_clicked(index)
    }
}
