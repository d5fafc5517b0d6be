import QtQuick
import Korvelin
import Korvelin.App

// The layer over the stage's sample menu where the demonstrations play, as large as the sample
// area: the demo overlay with the stage demo clock, and above it the demonstration groups. Each
// group covers this whole area and takes its clock from here (`demo_run`, `demo_progress`,
// `demo_end_state`), so every demonstration runs on the one stage clock.
Item {
    id: host
    objectName: "stage_demo_host"

    property SettingsWindowModel settings: null
    property SettingsStage stage: null
    // The sample menu below, once it is built.
    property StageSampleMenu sample: null

    readonly property int demo_kind: stage ? stage.demo_kind : 0
    readonly property string hovered_key: stage ? stage.hovered_key : ""
    readonly property int demo_run: overlay.demo_run
    readonly property real demo_progress: overlay.demo_progress
    readonly property bool demo_end_state: overlay.demo_end_state
    readonly property double demo_duration_ms: overlay.demo_duration_ms
    readonly property alias overlay: overlay

    readonly property int stage_part: stage ? stage.stage_part : 0
    readonly property bool item_opening: hovered_key === "open_item_with_one_click"
        || hovered_key === "open_item_with_one_click_extensions" || hovered_key === "close_after_open"
    // The first level's row the demo pointer aims at; -1: none.
    readonly property int pointer_row: !stage ? -1
        : hovered_key === "manual_order" ? 1
        : hovered_key === "show_item_tooltips" ? stage.stage_level.long_item_position
        : item_opening ? stage.stage_level.first_file_position
        : hovered_key === "open_dir_with_one_click" ? stage.stage_level.open_folder_position
        : -1
    readonly property double demo_delay: !settings ? 0
        : hovered_key === "close_delay_ms" || hovered_key === "pin_on_open" ? settings.close_delay_ms
        : settings.open_delay_ms

    // What the demonstration does to the sample menu: shown closed, a row under the pointer, a
    // row dragged to a new place, the menu moved.
    readonly property bool demo_running: overlay.demo_run >= 1
    readonly property bool threshold_reached: overlay.action_done
    readonly property bool menu_closed: {
        if (!settings) return false
        const key = hovered_key
        if (!settings.pin_on_open && threshold_reached
                && (key === "close_delay_ms" || key === "pin_on_open"
                    || (key === "close_on_focus_lost" && settings.close_on_focus_lost)
                    || (key === "close_after_open" && settings.close_after_open)))
            return true
        if (key === "hotkey") return settings.hotkey_text === "" || !overlay.demo_opened
        if (key === "mouse_hotkey") return !overlay.demo_opened
        if (key === "appear_at_mouse_location" && settings.appear_at_mouse_location)
            return demo_running && overlay.demo_progress < 0.47
        return false
    }
    readonly property bool hover_shown: (hovered_key === "open_delay_ms" && demo_running && !threshold_reached)
        || (hovered_key === "open_dir_with_one_click" && !overlay.demo_opened) || item_opening
        || (demo_kind >= 15 && demo_kind <= 17) || (stage !== null && stage.stage_measure === 10)
    readonly property bool moved_menu_shown: hovered_key === "open_direction_when_moved"
        || (hovered_key === "reset_position" && demo_running && !threshold_reached)
    readonly property bool reorder_shown: hovered_key === "manual_order" && (demo_running || demo_end_state || Look.reduce_motion)
    readonly property bool reorder_grabbed: reorder_shown && overlay.demo_progress >= 0.4
    readonly property bool reorder_done: reorder_shown && overlay.demo_progress >= 0.85
    readonly property int opened_row: item_opening && threshold_reached && overlay.demo_progress < 1 && stage
        ? stage.stage_level.first_file_position : -1

    StageDemoOverlay {
        id: overlay
        width: host.width
        height: host.height
        demo_run: host.stage ? host.stage.stage_demo_step : 0
        demo_start_ms: host.stage ? host.stage.demo_start_ms : 0
        demo_duration_ms: host.stage ? host.stage.demo_duration_ms : 3000
        demo_end_state: host.stage ? host.stage.stage_demo_done : false
        demo_kind: host.demo_kind
        hovered_key: host.hovered_key
        sample_height: host.height
        available_width: host.width
        two_rows_height: host.sample ? 2 * host.sample.row_height : 0
        pointer_y: host.sample && host.pointer_row >= 0 ? host.sample.row_centre_y(host.pointer_row) : -1
        highlight_shown: host.stage_part >= 1 && host.stage_part <= 15 && host.stage_part !== 2
        highlight_x: host.sample ? host.sample.focus_frame_x : 0
        highlight_y: host.sample ? host.sample.focus_frame_y : 0
        highlight_width: host.sample ? host.sample.focus_frame_width : 0
        highlight_height: host.sample ? host.sample.focus_frame_height : 0
        levels_left: host.sample ? host.sample.levels_left : 0
        levels_width: host.sample ? host.sample.levels_right - host.sample.levels_left : 0
        menu_top: host.sample ? host.sample.first_y : 0
        menu_bottom: host.sample ? host.sample.menu_bottom : 0
        fading: host.settings ? host.settings.use_fading : true
        tooltip_text: host.stage && host.settings && host.hovered_key === "show_item_tooltips"
                      && host.settings.show_item_tooltips ? host.stage.stage_level.long_item_tip : ""
        delay: host.demo_delay
        typed_keys: host.stage ? host.stage.stage_demo_keys : []
        mouse_button: host.settings ? host.settings.mouse_button : 0
        symbol: host.stage ? host.stage.stage_glyph : ""
        // Qt 6.4 describes no QML type for a picture: qmllint is told so where one is passed on.
        symbol_picture: host.hovered_key === "file_manager" && host.settings  // qmllint disable type
                        && host.settings.stage_file_manager_icon.width > 0 ? host.settings.stage_file_manager_icon : undefined  // qmllint disable type
        // The level is published after its rows: a new level means new names.
        dragged_row_name: host.stage ? (host.stage.stage_level, host.stage.sample_row_name(1)) : ""
        touch_seen: host.settings ? host.settings.touchscreen : false
        onReplay_requested: if (host.stage) host.stage.stage_demo_replay()
    }

    // Opening folders with one click: the small menu the click opens, once the click is done
    // (at once at rest), unless a click opens nothing.
    Loader {
        objectName: "one_click_slot"
        active: host.stage !== null && host.sample !== null && host.hovered_key === "open_dir_with_one_click"
                && host.settings.open_dir_choice !== 2
                && (!host.demo_running || Look.reduce_motion || host.threshold_reached)
        // qmllint disable unqualified
        sourceComponent: OneClickDemo {
            width: host.width
            height: host.height
            title: host.stage.stage_level.open_folder_name
            // The level is published after its rows: a new level means new rows.
            row: (host.stage.stage_level, host.stage.sample_sub_row(0))
            level_x: host.sample.first_x
            level_width: host.sample.first_width
            band_centre_y: overlay.key_line
            available_width: host.width
        }
        // qmllint enable unqualified
    }

    // The demonstration groups lie here, above the overlay, each as large as the host.
    StageDemoGroups {
        id: groups
        objectName: "stage_demos"
        width: host.width
        height: host.height
        menu: host.sample
        stage: host.stage
        values: host.settings
        demo_cycle: host.demo_run
        progress: host.demo_progress
        target_title: host.sample ? host.sample.first_title : ""
    }
    readonly property alias groups: groups
}
