import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The stage's demonstration overlay over the sample menu: the demo clock on an injected time
// through two plays, the pause between them and the end; the pointer's way, clicks, delay,
// tooltip and fading by demonstration; what the parts show at rest and with reduced motion;
// and pictures of the interaction demonstrations at fixed clock times, light and dark.
Item {
    id: host
    width: 436
    height: 360

    Component {
        id: overlayComponent
        StageDemoOverlay {
            width: 420
            height: 236
            sample_height: 236
            available_width: 420
            follows_stage_clock: false
            highlight_shown: true
            highlight_x: 100
            highlight_y: 40
            highlight_width: 160
            highlight_height: 120
            levels_left: 100
            levels_width: 160
            menu_top: 40
            menu_bottom: 160
            two_rows_height: 48
            property int replays: 0
            onReplay_requested: replays += 1
        }
    }

    // The sample menu and the window's host of the demonstrations over it, as the window lays
    // them out.
    Component {
        id: stageComponent
        Item {
            id: scene
            property SettingsStage stage: null
            property SettingsWindowModel settings: null
            readonly property StageDemoHost demos: demo_host
            readonly property StageSampleMenu sample: sample_menu
            width: 420
            height: 340
            StageSampleMenu {
                id: sample_menu
                stage_width: 420
                stage_height: 340
                first_title: "Menü"
                clock_line1_text: "15.01.2027"
                clock_line2_text: "08:00"
                app_label: "Korvelin"
                stage_part: scene.stage.stage_part
                demo_kind: scene.stage.demo_kind
                stage_level: scene.stage.stage_level
                stage_sample_rows: scene.stage.stage_sample_rows
                stage_sample_sub_rows: scene.stage.stage_sample_sub_rows
                stage_search_rows: scene.stage.stage_search_rows
                stage_search_frames: scene.stage.stage_search_frames
                tray_picture: scene.stage.stage_tray_picture  // qmllint disable type
                sample_picture: scene.stage.stage_sample_picture  // qmllint disable type
                level_opacity: demo_host.overlay.fade_opacity
                first_level_hidden: demo_host.menu_closed
                selected_row: demo_host.hover_shown ? demo_host.pointer_row : -1
                drag_from: demo_host.reorder_grabbed ? 1 : -1
                drag_to: demo_host.reorder_grabbed ? 3 : -1
                drag_applied: demo_host.reorder_done
            }
            StageDemoHost {
                id: demo_host
                width: 420
                height: 340
                settings: scene.settings
                stage: scene.stage
                sample: sample_menu
            }
        }
    }

    TestCase {
        name: "StageDemoOverlay"
        when: windowShown

        function cleanup() {
            Look.reduce_motion = false
            Look.right_to_left = false
            Theme.colour_scheme_mode = 0
            Look.colour_scheme_mode = 0
            Theme.solid_style = true
            Theme.classic_style = false
            Theme.retro_style = false
            Theme.paint_transparency = false
            Theme.opacity_lift = 1
        }

        function make(properties) {
            const overlay = createTemporaryObject(overlayComponent, host, properties || {})
            verify(overlay)
            return overlay
        }
        // A step of `duration` ms that started at 10,000 ms, seen at `progress` of it.
        function at(overlay, progress, duration) {
            overlay.demo_start_ms = 10000
            overlay.demo_duration_ms = duration || 2400
            overlay.demo_run = overlay.demo_run || 1
            overlay.clock_ms = 10000 + progress * overlay.demo_duration_ms
        }

        function test_the_clock_plays_twice_pauses_and_ends() {
            const overlay = make({ demo_kind: 1 })
            compare(overlay.demo_progress, 1, "at rest: the end pose")
            overlay.demo_start_ms = 5000
            compare(overlay.demo_progress, 1, "no step runs, whatever the start")
            // The first play.
            overlay.clock_ms = 5000
            overlay.demo_duration_ms = 2400
            overlay.demo_run = 1
            compare(overlay.demo_progress, 0)
            overlay.clock_ms = 5600
            compare(overlay.demo_progress, 0.25)
            overlay.clock_ms = 5600.9
            compare(overlay.demo_progress, 0.25, "whole milliseconds")
            // The pause of 0.6 s after the play: it stays at its end.
            overlay.clock_ms = 7400
            compare(overlay.demo_progress, 1)
            overlay.clock_ms = 7900
            compare(overlay.demo_progress, 1)
            verify(!overlay.replay_shown, "no replay between the plays")
            // The second play from its own start.
            overlay.demo_start_ms = 8000
            overlay.demo_run = 2
            overlay.clock_ms = 8000
            compare(overlay.demo_progress, 0)
            overlay.clock_ms = 9200
            compare(overlay.demo_progress, 0.5)
            // The end: back to rest, the end state and its replay button.
            overlay.demo_run = 0
            overlay.demo_end_state = true
            compare(overlay.demo_progress, 1)
            verify(overlay.replay_shown)
            tryVerify(() => findChild(overlay, "stage_replay_button"))
            const replay = findChild(overlay, "stage_replay_button")
            mouseClick(replay)
            compare(overlay.replays, 1)
            Look.reduce_motion = true
            verify(!overlay.replay_shown, "never with reduced motion")
        }

        function test_the_clock_edges_data() {
            return [
                { tag: "before its start", start: 1000, duration: 2400, now: 900, progress: 0 },
                { tag: "duration 0 at its start", start: 1000, duration: 0, now: 1000, progress: 1 },
                { tag: "duration 0 before its start", start: 1000, duration: 0, now: 999, progress: 0 },
                { tag: "past its end", start: 1000, duration: 2400, now: 90000, progress: 1 },
            ]
        }
        function test_the_clock_edges(data) {
            const overlay = make({ demo_kind: 1 })
            overlay.demo_start_ms = data.start
            overlay.demo_duration_ms = data.duration
            overlay.clock_ms = data.now
            overlay.demo_run = 1
            compare(overlay.demo_progress, data.progress)
        }

        function test_the_clock_follows_the_stage_clock_while_a_step_runs() {
            const overlay = make({ demo_kind: 1, follows_stage_clock: true })
            overlay.demo_duration_ms = 60000
            overlay.demo_start_ms = StageClock.now_ms()
            overlay.demo_run = 1
            const first = overlay.demo_progress
            verify(first >= 0 && first < 0.01, "read at the step's start: " + first)
            tryVerify(() => overlay.demo_progress > first, 3000, "it moves on with the frames")
            overlay.demo_run = 0
            compare(overlay.demo_progress, 1)
        }

        function test_fading_data() {
            return [
                { tag: "cut 0.26", fading: false, p: 0.26, opacity: 1 },
                { tag: "cut 0.27", fading: false, p: 0.27, opacity: 0 },
                { tag: "cut 0.66", fading: false, p: 0.66, opacity: 0 },
                { tag: "cut 0.67", fading: false, p: 0.67, opacity: 1 },
                { tag: "fade 0.275", fading: true, p: 0.275, opacity: 0.5 },
                { tag: "fade 0.8", fading: true, p: 0.8, opacity: 1 },
                { tag: "fade 0.45", fading: true, p: 0.45, opacity: 0 },
            ]
        }
        function test_fading(data) {
            const overlay = make({ demo_kind: 12, fading: data.fading })
            at(overlay, data.p, 10000)
            fuzzyCompare(overlay.fade_opacity, data.opacity, 1e-6)
            Look.reduce_motion = true
            compare(overlay.fade_opacity, 1, "no fading with reduced motion")
        }

        function test_the_pointer_ways_data() {
            return [
                // Kind 1: from the lower trailing corner to the highlighted part's middle.
                { tag: "click start", kind: 1, p: 0, x: 420 - 28, y: 236 - 24, pressed: false },
                { tag: "click arrived", kind: 1, p: 0.35, x: 180, y: 80, pressed: false },
                { tag: "click pressed", kind: 1, p: 0.46, x: 180, y: 80, pressed: true },
                { tag: "click released", kind: 1, p: 0.52, x: 180, y: 80, pressed: false },
                { tag: "double click second", kind: 2, p: 0.63, x: 180, y: 80, pressed: true },
                // Kind 5 starts where the others end and leaves on the side with more room.
                { tag: "leaving start", kind: 5, p: 0, x: 180, y: 80, pressed: false },
                { tag: "leaving end", kind: 5, p: 1, x: 100 + 160 + 48, y: 80, pressed: false },
                { tag: "drag held", kind: 11, p: 0.6, x: 180, y: 80 + 48 * 0.393586, pressed: true },
                { tag: "drag done", kind: 11, p: 1, x: 180, y: 128, pressed: false },
                { tag: "right to left start", kind: 1, p: 0, x: 28, y: 212, pressed: false, rtl: true },
            ]
        }
        function test_the_pointer_ways(data) {
            Look.right_to_left = data.rtl === true
            const overlay = make({ demo_kind: data.kind })
            at(overlay, data.p)
            fuzzyCompare(overlay.pointer_x, data.x, 0.01)
            fuzzyCompare(overlay.pointer_pos_y, data.y, 0.01)
            compare(overlay.pointer_pressed, data.pressed)
            tryVerify(() => findChild(overlay, "stage_pointer"))
            const card = findChild(overlay, "pointer_card")
            compare(card.x, overlay.pointer_x)
        }

        function test_the_leaving_pointer_keeps_16_px_inside() {
            const overlay = make({ demo_kind: 6, levels_left: 300, levels_width: 110 })
            compare(overlay.pointer_end_x, 252, "more room on the left: 48 beside")
            overlay.levels_left = 40
            overlay.levels_width = 360
            compare(overlay.pointer_end_x, 16, "more room on the left, but 16 inside its edge")
            overlay.levels_width = 330
            compare(overlay.pointer_end_x, 404, "more room on the right, but 16 inside its edge")
        }

        function test_the_delay_and_the_tooltip() {
            const overlay = make({ demo_kind: 4, delay: 400, tooltip_text: "Ein recht langer Name.txt", pointer_y: 90 })
            at(overlay, 0.3, 3000)
            verify(overlay.delay_position < 0)
            tryVerify(() => !findChild(overlay, "stage_delay_ring"), 1000, "the ring waits for the pointer's arrival")
            at(overlay, 0.48, 3000)
            verify(overlay.delay_position < 1 && overlay.delay_position > 0.9)
            verify(!overlay.demo_opened && !overlay.tooltip_shown)
            tryVerify(() => findChild(overlay, "stage_delay_ring"))
            at(overlay, 0.35 + 400 / 3000 + 0.001, 3000)
            verify(overlay.delay_position >= 1)
            verify(overlay.demo_opened && overlay.tooltip_shown)
            compare(overlay.tooltip_x, 180 - 8)
            compare(overlay.tooltip_y, 90 + 22)
            // A text wider than the stage is cut to a card 8 px inside both edges.
            overlay.tooltip_text = "Sehr ".repeat(60)
            compare(overlay.tooltip_width, 420 - 16)
            compare(overlay.tooltip_x, 8)
            // A delay of 0 or 1 counts as 1 ms.
            overlay.delay = 0
            at(overlay, 0.35 + 1 / 3000, 3000)
            fuzzyCompare(overlay.delay_position, 1, 1e-3)
            overlay.demo_run = 0
            compare(overlay.delay_position, 1, "at rest the delay has run out")
        }

        function test_at_rest_and_with_reduced_motion_the_end_pose_shows_data() {
            return [ { tag: "at rest", still: false }, { tag: "reduced motion", still: true } ]
        }
        function test_at_rest_and_with_reduced_motion_the_end_pose_shows(data) {
            Look.reduce_motion = data.still
            const overlay = make({ demo_kind: 8, typed_keys: ["Ctrl", "Alt", "K"] })
            if (data.still) at(overlay, 0.1)
            tryVerify(() => findChild(overlay, "key_hint_row"))
            const caps = findChild(overlay, "key_hint_row")
            compare(caps.pressed_count, data.still ? 3 : 0, "all caps pressed only with reduced motion")
            compare(overlay.pointer_x, overlay.pointer_end_x)
            verify(!overlay.pointer_pressed)
            overlay.demo_kind = 9
            overlay.mouse_button = 4
            tryVerify(() => findChild(overlay, "stage_mouse"))
            compare(findChild(overlay, "stage_mouse").lit_button, data.still ? 5 : 0)
            overlay.demo_kind = 1
            tryVerify(() => findChild(overlay, "stage_pointer"))
            compare(findChild(overlay, "stage_arrow") !== null, data.still, "the arrow shows the way with reduced motion")
        }

        function test_key_caps_press_one_by_one_and_stand_in_the_larger_free_band() {
            const overlay = make({ demo_kind: 10, typed_keys: ["D", "o", "w", "n"] })
            at(overlay, 0.35)
            compare(overlay.pressed_keys, 2)
            at(overlay, 0.7)
            compare(overlay.pressed_keys, 4)
            at(overlay, 0.92)
            compare(overlay.pressed_keys, 0, "released at the end")
            overlay.menu_bottom = 120
            compare(overlay.key_line, (120 + 236 - 48) / 2, "below the menu")
            overlay.menu_bottom = 170
            compare(overlay.key_line, 20, "above it when less room is left below")
        }

        // --- the host over the real sample menu ---------------------------------------------

        function make_stage(key) {
            const stage = StageFixture.sample_stage({ hovered_key: key })
            const model = SettingsWindowFixture.model_with_stage(stage)
            const scene = createTemporaryObject(stageComponent, host, { stage: stage, settings: model })
            verify(scene)
            scene.demos.overlay.follows_stage_clock = false
            return scene
        }

        function test_the_host_aims_at_the_sample_and_spotlights_its_part() {
            const scene = make_stage("border_width_pixels")
            const overlay = scene.demos.overlay
            const sample = scene.sample
            verify(overlay.highlight_shown)
            compare(overlay.highlight_x, sample.first_x - 12)
            compare(overlay.highlight_width, sample.first_width + 24)
            compare(overlay.levels_left, sample.levels_left)
            tryCompare(findChild(overlay, "highlight_layer"), "opacity", 1)
            const tooltips = make_stage("show_item_tooltips")
            compare(tooltips.demos.overlay.demo_kind, 4)
            compare(tooltips.demos.pointer_row, tooltips.stage.stage_level.long_item_position)
            compare(tooltips.demos.overlay.pointer_y, tooltips.sample.row_centre_y(tooltips.demos.pointer_row))
            const taskbar = make_stage("show_in_taskbar")
            verify(!taskbar.demos.overlay.highlight_shown, "the taskbar button gets no spotlight")
        }

        function test_the_sample_shows_the_demonstrated_state() {
            const scene = make_stage("hotkey")
            const overlay = scene.demos.overlay
            scene.settings.hotkey_text = "Strg+Alt+K"
            verify(!scene.demos.menu_closed, "open at rest")
            at(overlay, 0.5)
            verify(scene.demos.menu_closed, "closed until the keys are pressed")
            verify(!findChild(scene.sample, "first_level").visible)
            at(overlay, 0.71)
            verify(!scene.demos.menu_closed)
            scene.settings.hotkey_text = ""
            verify(scene.demos.menu_closed, "no hot key opens nothing")

            const fading = make_stage("use_fading")
            at(fading.demos.overlay, 0.45)
            compare(findChild(fading.sample, "first_level").opacity, 0)

            const order = make_stage("manual_order")
            at(order.demos.overlay, 0.5)
            verify(order.demos.reorder_grabbed && !order.demos.reorder_done)
            compare(order.demos.overlay.dragged_row_name, order.stage.sample_row_name(1))
            verify(order.demos.overlay.dragged_row_name !== "")
            at(order.demos.overlay, 0.9)
            verify(order.demos.reorder_done)
        }

        function test_the_one_click_menu_opens_with_the_click() {
            const scene = make_stage("open_dir_with_one_click")
            const overlay = scene.demos.overlay
            tryVerify(() => findChild(scene.demos, "one_click_menu"), 1000, "at rest the click is done")
            const demo = findChild(scene.demos, "one_click_demo")
            compare(demo.title, scene.stage.stage_level.open_folder_name)
            compare(demo.row.name, scene.stage.sample_sub_row(0).name)
            verify(demo.row.name !== "")
            compare(demo.menu_x, Math.max(Math.min(scene.sample.first_x + (scene.sample.first_width - 190) / 2, 420 + 16 - 214), 8))
            at(overlay, 0.3)
            tryVerify(() => !findChild(scene.demos, "one_click_menu"), 1000, "not before the click")
            at(overlay, 0.5)
            tryVerify(() => findChild(scene.demos, "one_click_menu"))
            scene.settings.open_dir_choice = 2
            tryVerify(() => !findChild(scene.demos, "one_click_menu"), 1000, "a click that opens nothing shows nothing")
        }

        // --- pictures -----------------------------------------------------------------------

        // The spotlight of a hovered setting (the scroll bar's width) in each menu style.
        function test_spotlights_match_the_reference_data() {
            const styles = [
                { tag: "cards", solid: true, classic: false, retro: false },
                { tag: "glass", solid: false, classic: false, retro: false },
                { tag: "classic", solid: true, classic: true, retro: false },
                { tag: "retro", solid: true, classic: false, retro: true },
            ]
            const out = []
            for (const style of styles)
                for (const scheme of [{ tag: "light", mode: 1 }, { tag: "dark", mode: 2 }])
                    out.push({ tag: "stage_spotlight_" + style.tag + "_" + scheme.tag, style: style, mode: scheme.mode })
            return out
        }
        function test_spotlights_match_the_reference(data) {
            Theme.solid_style = data.style.solid
            Theme.classic_style = data.style.classic
            Theme.retro_style = data.style.retro
            Theme.paint_transparency = !data.style.solid
            Theme.opacity_lift = data.style.solid ? 1 : 0.4
            Theme.colour_scheme_mode = data.mode
            const scene = make_stage("scroll_bar_width_pixels")
            const layer = findChild(scene.demos.overlay, "highlight_layer")
            tryCompare(layer, "opacity", 1)
            waitForRendering(scene)
            grabImage(scene).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }

        function test_demonstrations_match_the_reference_data() {
            const shots = [
                { tag: "click", key: "open_dir_with_one_click", p: 0.5 },
                { tag: "right_click", key: "classic_context_menu", p: 0.46 },
                { tag: "delay", key: "show_item_tooltips", p: 0.9 },
                { tag: "keys", key: "hotkey", p: 0.5 },
                { tag: "mouse", key: "mouse_hotkey", p: 0.45 },
                { tag: "drag", key: "manual_order", p: 0.6 },
                { tag: "symbol", key: "file_manager_args", p: 0.5 },
                { tag: "one_click", key: "open_dir_with_one_click", p: 0.8 },
            ]
            const out = []
            for (const shot of shots)
                for (const scheme of [{ tag: "light", mode: 1 }, { tag: "dark", mode: 2 }])
                    out.push({ tag: "stage_demo_" + shot.tag + "_" + scheme.tag, key: shot.key, p: shot.p, mode: scheme.mode })
            return out
        }
        function test_demonstrations_match_the_reference(data) {
            // The window's look and the stage's theme alike, as the settings window has them.
            Look.colour_scheme_mode = data.mode
            Theme.colour_scheme_mode = data.mode
            const scene = make_stage(data.key)
            scene.settings.show_item_tooltips = true
            scene.settings.hotkey_text = "Strg+Alt+K"
            // The keys come with the driver's first step, which this clock never starts.
            scene.demos.overlay.typed_keys = ["Strg", "Alt", "K"]
            at(scene.demos.overlay, data.p, 2400)
            waitForRendering(scene)
            grabImage(scene).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
