import QtQuick
import Korvelin
import Korvelin.App

// The demonstration overlay over the stage's sample menu: the stage demo clock and what the
// demonstration of the setting under the pointer makes of it: the pointer's way and clicks, the
// delay, the tooltip, the fading sample and the spotlight around the part the setting concerns.
// Its coordinates are those of the sample area.
Item {
    id: overlay
    objectName: "stage_demo_overlay"

    // --- the demo clock, written by the stage driver ---
    // The step that runs, 1 or 2; 0 while none runs.
    property int demo_run: 0
    property double demo_start_ms: 0
    property double demo_duration_ms: 3000
    // Both steps ran to their end: the end pose and the replay button.
    property bool demo_end_state: false
    // The stage clock's time, in milliseconds. It follows the stage clock at every frame while
    // a step runs; a test sets `follows_stage_clock` false and writes the time itself.
    property bool follows_stage_clock: true
    property double clock_ms: 0

    // --- bound by the window ---
    property int demo_kind: 0
    property string hovered_key: ""
    property real sample_height: 0
    property real available_width: width
    property real two_rows_height: 0
    // The middle of the row the pointer aims at; -1: no row.
    property real pointer_y: -1
    property bool highlight_shown: false
    property real highlight_x: 0
    property real highlight_y: 0
    property real highlight_width: 0
    property real highlight_height: 0
    // A second rectangle to spotlight beside the sample menu (the window asks for it).
    property bool second_spotlight_wanted: false
    property real second_spot_x: 0
    property real second_spot_y: 0
    property real second_spot_width: 0
    property real second_spot_height: 0
    // The horizontal extent of the shown levels, and the first level's top and bottom.
    property real levels_left: 0
    property real levels_width: 0
    property real menu_top: 0
    property real menu_bottom: 0
    property bool fading: true
    property string tooltip_text: ""
    property double delay: 0
    property var typed_keys: []
    // 3 middle, 4 back, 5 forward (the mouse hot key's button).
    property int mouse_button: 0
    property string symbol: ""
    property var symbol_picture: undefined
    property string dragged_row_name: ""
    property bool touch_seen: false

    signal replay_requested()

    // --- the clock ---
    readonly property real demo_progress: {
        if (demo_run < 1) return 1
        const p = (Math.floor(clock_ms) - demo_start_ms) / demo_duration_ms
        return isNaN(p) ? 1 : Math.max(0, Math.min(1, p))
    }
    readonly property bool running: demo_run >= 1
    function clock_now() { if (follows_stage_clock) clock_ms = StageClock.now_ms() }
    onDemo_runChanged: clock_now()
    onDemo_start_msChanged: clock_now()
    FrameAnimation {
        running: overlay.running && overlay.follows_stage_clock && overlay.visible
        onTriggered: overlay.clock_ms = StageClock.now_ms()
    }

    // --- what the demonstration makes of the clock ---
    readonly property bool rtl: Look.right_to_left
    readonly property bool still: Look.reduce_motion
    readonly property real p: demo_progress
    function smooth(t) {
        const c = Math.max(0, Math.min(1, t))
        return c * c * (3 - 2 * c)
    }
    // With reduced motion the pointer stands at its target, where the arrow points.
    readonly property real pointer_travel: still ? 1 : smooth(p / 0.35)
    readonly property real click_age: demo_kind === 4 || demo_kind === 5 ? -1 : p - 0.45
    readonly property real second_click_age: demo_kind === 2 ? p - 0.62 : -1
    readonly property double delay_ms: delay < 2 ? 1 : delay
    readonly property real delay_position: still || !running ? 1 : (p * demo_duration_ms - 0.35 * demo_duration_ms) / delay_ms
    // The demonstrated menu is open: at rest, with reduced motion, or once the demonstrated
    // input was given.
    readonly property bool demo_opened: {
        if (!running || still) return true
        switch (demo_kind) {
            case 4: return p * demo_duration_ms >= delay + 0.35 * demo_duration_ms
            case 9: return p > 0.3
            case 8: return p >= 0.7
            default: return click_age >= 0.02
        }
    }
    // The sample menu shows its reaction to the demonstrated input from here on.
    readonly property bool action_done: running && p >= (demo_kind === 4 || demo_kind === 5
        ? 0.35 + delay / Math.max(demo_duration_ms, 1) : demo_kind === 2 ? 0.64 : 0.47)
    readonly property bool card_shown: (demo_kind >= 1 && demo_kind <= 6) || demo_kind === 10 || demo_kind === 11
    readonly property real drag_offset: demo_kind !== 11 ? 0 : still ? two_rows_height : two_rows_height * smooth((p - 0.45) / 0.35)
    readonly property real fade_opacity: {
        if (demo_kind !== 12 || !running || still) return 1
        if (fading) return p < 0.5 ? 1 - smooth((p - 0.15) * 4) : smooth((p - 0.55) * 4)
        return p >= 0.27 && p < 0.67 ? 0 : 1
    }
    readonly property bool aims_at_highlight: highlight_shown || demo_kind === 5 || demo_kind === 6
    readonly property real aim_x: aims_at_highlight ? highlight_x + highlight_width * 0.5 : available_width * 0.5
    readonly property real aim_y: aims_at_highlight ? highlight_y + Math.min(highlight_height * 0.5, 40) : sample_height * 0.5
    readonly property real pointer_start_x: demo_kind === 5 ? aim_x : rtl ? 28 : available_width - 28
    readonly property real pointer_start_y: demo_kind === 5 ? aim_y : sample_height - 24
    readonly property real pointer_end_x: demo_kind === 5 || demo_kind === 6
        ? (levels_left > available_width - levels_left - levels_width ? Math.max(levels_left - 48, 16)
                                                                       : Math.min(available_width - 16, levels_left + levels_width + 48))
        : aim_x
    readonly property real pointer_end_y: pointer_y >= 0 ? pointer_y : aim_y
    readonly property real pointer_x: pointer_start_x + (pointer_end_x - pointer_start_x) * pointer_travel
    readonly property real pointer_pos_y: pointer_start_y + (pointer_end_y - pointer_start_y) * pointer_travel + drag_offset
    readonly property bool pointer_pressed: !still && ((click_age >= 0 && click_age < 0.06)
        || (second_click_age >= 0 && second_click_age < 0.06) || (demo_kind === 11 && p >= 0.4 && p < 0.85))
    readonly property real pointer_ripple: still || demo_kind === 4 || demo_kind === 5 || demo_kind === 10 || demo_kind === 11 ? 0
        : second_click_age >= 0 ? 4 * second_click_age : click_age >= 0 ? 4 * click_age : 0
    readonly property bool tooltip_shown: demo_kind === 4 && tooltip_text !== "" && delay_position >= 1
    readonly property real tooltip_width: Math.min(available_width - 16, tooltip_card.text_width + 14)
    readonly property real tooltip_x: Math.max(8, Math.min(available_width - 8 - tooltip_width,
        rtl ? pointer_end_x - tooltip_width + 8 : pointer_end_x - 8))
    readonly property real tooltip_y: Math.min(pointer_end_y + 22, sample_height - 16 - tooltip_card.text_height)
    readonly property real highlight_opacity: highlight_shown ? 1 : 0
    // The middle of the larger free band above or below the sample menu, keeping 48 px free
    // at the bottom: where key caps and the mouse stand.
    readonly property real key_line: sample_height - 48 - menu_bottom < menu_top ? menu_top / 2
                                                                              : (menu_bottom + sample_height - 48) / 2
    readonly property int typed_count: typed_keys ? typed_keys.length : 0
    readonly property int pressed_keys: still ? typed_count : p >= 0.92 ? 0 : Math.floor(Math.min(p / 0.7, 1) * typed_count)
    readonly property int lit_mouse_button: mouse_button === 3 ? 3 : mouse_button === 4 ? 5 : mouse_button === 5 ? 4 : 0
    readonly property bool replay_shown: demo_end_state && !running && demo_kind !== 0 && !still

    // The spotlight around the part the setting concerns, fading in and out.
    Item {
        objectName: "highlight_layer"
        width: overlay.width
        height: overlay.sample_height
        opacity: overlay.highlight_opacity
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Look.reduce_motion ? 0 : 200 } }

        StageSpotlightFrame {
            readonly property real split: (Math.min(overlay.highlight_x + overlay.highlight_width,
                                                    overlay.second_spot_x + overlay.second_spot_width)
                                           + Math.max(overlay.highlight_x, overlay.second_spot_x)) / 2
            readonly property bool menu_left: overlay.highlight_x <= overlay.second_spot_x
            width: overlay.available_width
            height: overlay.sample_height
            area_height: overlay.sample_height
            frame_x: overlay.highlight_x
            frame_y: overlay.highlight_y
            frame_width: overlay.highlight_width
            frame_height: overlay.highlight_height
            clip_x: !overlay.second_spotlight_wanted || menu_left ? 0 : split
            clip_width: !overlay.second_spotlight_wanted ? overlay.available_width
                : menu_left ? split : overlay.available_width - split
        }
        Loader {
            active: overlay.second_spotlight_wanted
            // qmllint disable unqualified
            sourceComponent: StageSpotlightFrame {
                readonly property real split: (Math.min(overlay.highlight_x + overlay.highlight_width,
                                                        overlay.second_spot_x + overlay.second_spot_width)
                                               + Math.max(overlay.highlight_x, overlay.second_spot_x)) / 2
                readonly property bool menu_left: overlay.highlight_x <= overlay.second_spot_x
                objectName: "second_spotlight"
                width: overlay.available_width
                height: overlay.sample_height
                frame_x: overlay.second_spot_x
                frame_y: overlay.second_spot_y
                frame_width: overlay.second_spot_width
                frame_height: overlay.second_spot_height
                clip_x: menu_left ? split : 0
                clip_width: menu_left ? overlay.available_width - split : split
            }
            // qmllint enable unqualified
        }
    }

    // The inline components of the Loaders reach the overlay through the file's scope, unbound:
    // Qt 6.4's Loader refuses bound components, so qmllint is told so at each.
    // qmllint disable unqualified
    Loader {
        objectName: "still_box"
        active: overlay.card_shown && overlay.still
        sourceComponent: StageArrow {
            width: overlay.available_width
            height: overlay.sample_height
            from_x: overlay.pointer_start_x
            from_y: overlay.pointer_start_y
            to_x: overlay.pointer_end_x
            to_y: overlay.pointer_end_y + overlay.drag_offset
        }
    }
    Loader {
        objectName: "delay_part"
        active: (overlay.demo_kind === 4 || overlay.demo_kind === 5) && overlay.delay_position >= 0
        x: overlay.pointer_end_x + (overlay.rtl ? -56 : 22)
        y: overlay.pointer_end_y - 4
        sourceComponent: StageDelayRing {
            fraction: overlay.delay_position
            delay_ms: overlay.delay
        }
    }
    // qmllint enable unqualified
    Item {
        objectName: "tooltip_container"
        visible: overlay.tooltip_shown
        width: overlay.available_width
        height: overlay.sample_height
        clip: true
        StageTooltipCard {
            id: tooltip_card
            x: overlay.tooltip_x
            y: overlay.tooltip_y
            width: overlay.tooltip_width
            text: overlay.tooltip_text
        }
    }

    // qmllint disable unqualified
    Loader {
        objectName: "key_part"
        active: overlay.demo_kind === 8 || overlay.demo_kind === 10
        // Kept inside the stage when the band above the menu is narrow.
        y: Math.max(4, overlay.key_line - 18)
        width: overlay.available_width
        sourceComponent: KeyHintRow {
            width: overlay.available_width
            keys: overlay.typed_keys
            pressed_count: overlay.pressed_keys
        }
    }
    Loader {
        objectName: "mouse_part"
        active: overlay.demo_kind === 9
        x: (overlay.available_width - 36) / 2
        y: Math.max(4, overlay.key_line - 27)
        sourceComponent: StageMouse {
            mouse_width: 36
            mouse_height: 54
            lit_button: overlay.still || (overlay.p > 0.3 && overlay.p < 0.75) ? overlay.lit_mouse_button : 0
            press: (overlay.p - 0.3) / 0.45
        }
    }
    Loader {
        objectName: "symbol_part"
        active: overlay.demo_kind === 13
        x: (overlay.available_width - 96) / 2
        y: (overlay.sample_height - 96) / 2
        sourceComponent: StageSymbolBadge {
            symbol: overlay.symbol
            picture: overlay.symbol_picture
            hop: overlay.running && !overlay.still ? 14 * Math.sin(-Math.PI * Math.min(overlay.p, 1)) : 0
        }
    }
    Loader {
        objectName: "end_state_part"
        active: overlay.replay_shown
        x: overlay.rtl ? 6 : overlay.available_width - 32
        y: 6
        sourceComponent: StageReplayButton {
            onClicked: overlay.replay_requested()
        }
    }
    Loader {
        objectName: "pointer_card"
        active: overlay.card_shown
        x: overlay.pointer_x
        y: overlay.pointer_pos_y
        sourceComponent: StagePointer {
            pressed: overlay.pointer_pressed
            ripple: overlay.pointer_ripple
            right_button: overlay.demo_kind === 3
            drag_label: overlay.demo_kind === 11 && !overlay.still && overlay.p >= 0.4 && overlay.p < 0.85
                ? overlay.dragged_row_name : ""
            touch_style: overlay.touch_seen
        }
    }
    // qmllint enable unqualified

}
