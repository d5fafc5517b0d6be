import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The settings stage's measuring handles and its drop, drag and folder demos: the handles'
// arithmetic and drags against worked examples, the gap handle's two settings, the guide
// line's dashes, the demos' phases along an injected clock, and each demo at fixed moments of
// its play against committed pictures, light and dark.
Item {
    id: host
    width: 436
    height: 260

    Component {
        id: handleComponent
        StageMeasure {
            x: 100
            y: 100
            property int commits: 0
            property var requested: []
            onCommitted: commits++
            onValue_requested: v => requested.push(v)
        }
    }

    Component { id: entryIconComponent; StageEntryIcon {} }
    Component { id: miniMenuComponent; StageMiniMenu {} }
    Component { id: fileDropComponent; FileDropDemo {} }
    Component { id: extraFolderComponent; ExtraFolderDemo {} }

    Component {
        id: sceneComponent
        Item {
            id: scene
            width: 436
            height: 260
            property SettingsStage stage: null
            property SettingsWindowModel values: null
            property int demo_cycle: 0
            property real progress: 1
            property alias menu: sample
            property alias groups: demo_groups
            StageSampleMenu {
                id: sample
                stage_width: 436
                stage_height: 260
                first_title: "Menü"
                clock_line1_text: "15.01.2027"
                clock_line2_text: "08:00"
                stage_level: scene.stage.stage_level
                stage_sample_rows: scene.stage.stage_sample_rows
                stage_sample_sub_rows: scene.stage.stage_sample_sub_rows
                stage_search_rows: scene.stage.stage_search_rows
                stage_drop: scene.stage.stage_drop
                demo_kind: scene.stage.demo_kind
                stage_part: scene.stage.stage_part
                size_percent: scene.values.size_percent
                row_height_percent: scene.values.row_height_percent
                icon_size_percent: scene.values.icon_size_percent
                width_max_percent: scene.values.width_max_percent
                width_min_percent: scene.values.width_min_percent
                height_max_percent: scene.values.height_max_percent
                height_min_percent: scene.values.height_min_percent
                overlapping_submenus: scene.values.overlapping_submenus
                overlapping_offset_pixels: scene.values.overlapping_offset_pixels
                submenu_gap_pixels: scene.values.submenu_gap_pixels
                opens_right: scene.values.open_direction === 1
                drop_row_arrived: demo_groups.drop_row_arrived
                row_dragged_out: demo_groups.row_dragged_out
                second_level_suppressed: demo_groups.hides_second_level
            }
            StageDemoGroups {
                id: demo_groups
                width: 436
                height: 260
                menu: sample
                stage: scene.stage
                values: scene.values
                demo_cycle: scene.demo_cycle
                progress: scene.progress
                target_title: "Menü"
            }
        }
    }

    TestCase {
        name: "StageDemos"
        when: windowShown

        function cleanup() {
            Look.reduce_motion = false
            Look.right_to_left = false
            Theme.colour_scheme_mode = 0
            Look.colour_scheme_mode = 0
        }

        // `clock`: the demo clock's play and progress from the start, so that no part of the
        // picture is still fading from an earlier moment.
        function make_scene(key, settings, clock) {
            const stage = StageFixture.sample_stage({ hovered_key: key })
            const values = SettingsWindowFixture.model_with_stage(stage)
            for (const name in settings || {}) values[name] = settings[name]
            const start = { stage: stage, values: values }
            if (clock) {
                start.demo_cycle = clock.cycle
                start.progress = clock.progress
            }
            const scene = createTemporaryObject(sceneComponent, host, start)
            verify(scene)
            // A picture waits for the first frame instead.
            if (!clock) wait(0)
            return scene
        }

        // --- the handle's arithmetic ---------------------------------------------------------

        function test_snap_then_clamp_data() {
            return [
                { tag: "below the half step", v: 102.4, lo: 0, hi: 200, step: 5, want: 100 },
                { tag: "the half step goes up", v: 102.5, lo: 0, hi: 200, step: 5, want: 105 },
                { tag: "a negative half step goes away from zero", v: -2.5, lo: -100, hi: 100, step: 5, want: -5 },
                { tag: "above the maximum stores the maximum off the grid", v: 300, lo: 50, hi: 252, step: 5, want: 252 },
                { tag: "below the minimum", v: 10, lo: 50, hi: 250, step: 5, want: 50 },
                { tag: "crossed bounds: the minimum wins", v: 70, lo: 80, hi: 60, step: 5, want: 80 },
                { tag: "no maximum", v: 1000, lo: 0, hi: NaN, step: 5, want: 1000 },
                { tag: "not a number counts 0", v: NaN, lo: -10, hi: 10, step: 1, want: 0 },
                { tag: "step counts past 32 bits saturate, then narrow to single precision", v: 1e12, lo: 0, hi: NaN, step: 1, want: 2147483648 },
            ]
        }
        function test_snap_then_clamp(data) {
            compare(StageMeasures.snap(data.v, data.lo, data.hi, data.step), data.want)
        }

        function test_value_text() {
            compare(StageMeasures.value_text(100, " %"), "100 %")
            compare(StageMeasures.value_text(99.5, " px"), "100 px")
            compare(StageMeasures.value_text(-2.5, ""), "-3")
            compare(StageMeasures.value_text(12345, " %"), "12345 %", "no digit grouping")
        }

        function test_dashes_cover_the_line() {
            compare(StageMeasures.dash_count(40), 4)
            const starts = [], lengths = []
            for (let i = 0; i < 4; ++i) {
                const d = StageMeasures.dash(false, 40, 4, i)
                starts.push(d.x)
                lengths.push(d.width)
                compare(d.y, 1)
                compare(d.height, 2)
            }
            compare(starts, [0, 12, 24, 36])
            compare(lengths, [6, 6, 6, 4], "the last dash is cut at the line's end")
            const v = StageMeasures.dash(true, 40, 4, 3)
            compare([v.x, v.y, v.width, v.height], [1, 36, 2, 4])
            verify(StageMeasures.dash(false, 40, 4, 4).width <= 0, "a dash past the end draws nothing")
            compare(StageMeasures.dash_count(0), 0)
        }

        function test_gap_handle_writes_offsets_in_tens_and_gaps_in_pixels_data() {
            // One column of 100 % is 300 px wide; with two columns the menu is 600 px wide.
            return [
                { tag: "offset 154 stores 150", v: 154, cols: 1, next_to: false, offset: 150 },
                { tag: "offset 155 stores 160", v: 155, cols: 1, next_to: false, offset: 160 },
                { tag: "small offsets stay at 20", v: 20, cols: 1, next_to: false, offset: 20 },
                { tag: "crossing one column's width starts the gap at 0", v: 300, cols: 1, next_to: true, gap: 0 },
                { tag: "a gap in pixels", v: 312, cols: 1, next_to: true, gap: 12 },
                { tag: "gaps stop at 20", v: 340, cols: 1, next_to: true, gap: 20 },
                { tag: "between one column and the whole menu: no gap", v: 450, cols: 2, next_to: true, gap: 0 },
            ]
        }
        function test_gap_handle_writes_offsets_in_tens_and_gaps_in_pixels(data) {
            const choice = StageMeasures.gap(data.v, 100, data.cols)
            compare(choice.next_to, data.next_to)
            if (data.next_to) compare(choice.gap, data.gap)
            else compare(choice.offset, data.offset)
        }

        // --- the handle --------------------------------------------------------------------

        function test_drag_snaps_and_commits_at_the_release() {
            const handle = createTemporaryObject(handleComponent, host, { minimum: 50, maximum: 250, step: 5,
                                                                          value: 100, drag_factor: 2 })
            mousePress(handle, 7, 7)
            mouseMove(handle, 13, 7)
            compare(handle.value, 110, "6 px at 2 units a pixel, on the 5 grid")
            compare(handle.commits, 0, "moves never commit")
            mouseMove(handle, 400, 7)
            compare(handle.value, 250)
            mouseRelease(handle, 400, 7)
            compare(handle.commits, 1)
            compare(handle.value_text, "250")
        }

        function test_negative_factor_and_vertical_axis() {
            const handle = createTemporaryObject(handleComponent, host, { minimum: 0, maximum: 200, step: 1,
                                                                          value: 100, drag_factor: -1 })
            mousePress(handle, 7, 7)
            mouseMove(handle, 27, 7)
            compare(handle.value, 80, "a drag to the right decreases the value")
            mouseRelease(handle, 27, 7)
            handle.vertical = true
            handle.drag_factor = 1
            mousePress(handle, 7, 7)
            mouseMove(handle, 30, 17)
            compare(handle.value, 90, "only the travel along the axis counts")
            mouseRelease(handle, 30, 17)
        }

        function test_release_without_move_commits() {
            const handle = createTemporaryObject(handleComponent, host, { value: 30 })
            mouseClick(handle, 7, 7)
            compare(handle.commits, 1)
            compare(handle.value, 30)
        }

        function test_steps_and_callback_mode() {
            const handle = createTemporaryObject(handleComponent, host, { minimum: 50, maximum: 250, step: 5, value: 50 })
            handle.take_step(-1)
            compare(handle.value, 50, "a step down at the minimum stores the minimum")
            compare(handle.commits, 1, "and still commits")
            handle.take_step(1)
            compare(handle.value, 55)
            handle.value_by_callback = true
            handle.take_step(1)
            compare(handle.value, 55, "the owner feeds the value back")
            compare(handle.requested, [60])
            mousePress(handle, 7, 7)
            mouseMove(handle, 17, 7)
            compare(handle.value, 55)
            compare(handle.requested[handle.requested.length - 1], 65)
            mouseRelease(handle, 17, 7)
        }

        function test_bubble_places_and_colours() {
            const handle = createTemporaryObject(handleComponent, host, { value: 100, unit: " %" })
            const bubble = findChild(handle, "value_bubble")
            compare(bubble.x, 18)
            compare(bubble.y, -2)
            compare(bubble.height, 18)
            handle.bubble_leading = true
            compare(bubble.x, -4 - bubble.width)
            handle.show_value = false
            verify(!bubble.visible)
        }

        // A handle near an end of the stage keeps its value inside: the other side when its
        // own is short, else inward as far as the room allows.
        function test_bubble_stays_in_its_room_data() {
            return [
                { tag: "room after", leading: false, start: 0, end: 300, x: 18 },
                { tag: "short after", leading: false, start: 0, end: 130, before: true },
                { tag: "short before", leading: true, start: 90, end: 300, x: 18 },
                { tag: "short both", leading: false, start: 60, end: 140, left: 60 },
            ]
        }
        function test_bubble_stays_in_its_room(data) {
            const handle = createTemporaryObject(handleComponent, host, {
                value: 100, unit: " %", bubble_leading: data.leading, room_start: data.start, room_end: data.end })
            const bubble = findChild(handle, "value_bubble")
            if (data.x !== undefined) compare(bubble.x, data.x)
            if (data.before) compare(bubble.x, -4 - bubble.width)
            if (data.left !== undefined) compare(handle.x + bubble.x, data.left)
            verify(handle.x + bubble.x >= data.start && handle.x + bubble.x + bubble.width <= data.end)
        }

        // --- the overlays on the sample menu -------------------------------------------------

        function test_each_size_setting_shows_its_handle_data() {
            return [
                { tag: "size", key: "size_percent", handle: "size_measure" },
                { tag: "icon size", key: "icon_size_percent", handle: "icon_size_measure" },
                { tag: "row height", key: "row_height_percent", handle: "row_height_measure" },
                { tag: "touch rows show none", key: "row_height_percent_touch", handle: "" },
                { tag: "maximum height", key: "height_max_percent", handle: "height_measure", guide: "height_guide" },
                { tag: "fitting names shows the width", key: "width_fit_names", handle: "width_measure", guide: "width_guide" },
                { tag: "offset", key: "overlapping_offset_pixels", handle: "gap_measure" },
                { tag: "corner radius shows none", key: "corner_radius_percent", handle: "" },
            ]
        }
        function test_each_size_setting_shows_its_handle(data) {
            const scene = make_scene(data.key)
            const names = ["size_measure", "icon_size_measure", "row_height_measure", "height_measure",
                           "width_measure", "gap_measure"]
            for (const name of names) {
                const loader = findChild(scene.groups, name)
                compare(loader.active, name === data.handle, name)
            }
            if (data.guide) verify(findChild(scene.groups, data.guide).active)
        }

        function test_size_handle_sits_on_the_growing_corner_and_applies_at_release() {
            const scene = make_scene("size_percent")
            const values = scene.values
            SettingsWindowFixture.take_calls(values)
            const handle = findChild(scene.groups, "size_measure").item
            const menu = scene.menu
            compare(handle.x + 7, menu.first_x + menu.first_width)
            compare(handle.y + 7, menu.first_y + menu.first_height)
            const before = menu.first_width
            mousePress(handle, 7, 7)
            mouseMove(handle, 37, 7)
            verify(values.size_percent > 100, "dragging the corner outward enlarges the menu")
            verify(menu.first_width > before, "the sample follows live")
            compare(values.size_percent % 5, 0)
            compare(SettingsWindowFixture.take_calls(values), [])
            mouseRelease(handle, 37, 7)
            compare(SettingsWindowFixture.take_calls(values), ["setting_changed"])
        }

        // Reached through the pointed-at width_fit_names, the width handle must not move a
        // width the policy pins.
        function test_a_pinned_width_keeps_its_handle_still() {
            const scene = make_scene("width_fit_names")
            PolicyLocks.locked_keys = " width_max_percent "
            const values = scene.values
            SettingsWindowFixture.take_calls(values)
            const handle = findChild(scene.groups, "width_measure").item
            const before = values.width_max_percent
            mousePress(handle, 7, 7)
            mouseMove(handle, 37, 7)
            mouseRelease(handle, 37, 7)
            compare(handle.opacity, 0.45)
            PolicyLocks.locked_keys = ""
            compare(values.width_max_percent, before)
            compare(SettingsWindowFixture.take_calls(values), [])
        }

        function test_gap_handle_switches_between_offset_and_gap() {
            const scene = make_scene("submenu_gap_pixels", { overlapping_submenus: true, overlapping_offset_pixels: 150 })
            const values = scene.values
            const loader = findChild(scene.groups, "gap_measure")
            compare(loader.item.label, StageTexts.offset_label)
            compare(loader.item.shown_text, "150 px")
            loader.item.value_requested(310)
            compare(values.overlapping_submenus, false)
            compare(values.submenu_gap_pixels, 10)
            compare(loader.item.label, StageTexts.gap_label)
            compare(loader.item.shown_text, "10 px")
            loader.item.value_requested(154)
            compare(values.overlapping_submenus, true)
            compare(values.overlapping_offset_pixels, 150)
        }

        // --- the shared parts -------------------------------------------------------------------

        function test_entry_icon_shows_one_of_its_three_parts_data() {
            return [
                { tag: "a picture", has_icon: true, is_folder: true, shown: "entry_picture" },
                { tag: "a folder without a picture", has_icon: false, is_folder: true, shown: "folder_shape" },
                { tag: "a file without a picture", has_icon: false, is_folder: false, shown: "page_shape" },
            ]
        }
        function test_entry_icon_shows_one_of_its_three_parts(data) {
            const icon = createTemporaryObject(entryIconComponent, host, { has_icon: data.has_icon, is_folder: data.is_folder,
                                                                           icon: PictureCheck.test_picture(14, 14) })
            for (const name of ["entry_picture", "folder_shape", "page_shape"])
                compare(findChild(icon, name).visible, name === data.shown, name)
        }

        function test_small_menu_rows_name_their_prefix_and_mirror() {
            const mini = createTemporaryObject(miniMenuComponent, host, {
                rows: [{ name: "Brief.pdf", subpath: "" }, { name: "inner.txt", subpath: "Sub", is_folder: false }] })
            compare(mini.height, 2 * 24 + 40)
            const names = []
            for (let i = 0; i < mini.children.length; ++i) {
                const name = findChild(mini.children[i], "row_name")
                if (name) names.push(name)
            }
            compare(names.map(t => t.text), ["Brief.pdf", "Sub \u203a inner.txt"])
            compare(names[0].x, 28)
            Look.right_to_left = true
            compare(names[0].x, 8)
            compare(names[0].parent.y, 32)
            compare(names[1].parent.y, 56)
            Look.reduce_motion = true
            mini.removed = true
            compare(names[0].parent.opacity, 0, "with reduced motion a removed row goes at once")
            mini.rows = []
            compare(mini.height, 64, "an empty menu is as high as one row")
        }

        function test_demo_panels_take_the_roomier_side_data() {
            // Demo area 420 wide; the small menus stay 120..190 wide and 14 px inside.
            return [
                { tag: "menu at the left: panel right of it", sample_x: 12, sample_width: 160,
                  file_x: 186, file_width: 190, extra_x: 228, extra_width: 178 },
                { tag: "menu at the right: panel left of it", sample_x: 250, sample_width: 160,
                  file_x: 46, file_width: 190, extra_x: 14, extra_width: 180 },
                { tag: "a narrow stage keeps the least width", sample_x: 20, sample_width: 300,
                  file_x: 286, file_width: 120, extra_x: 286, extra_width: 120 },
            ]
        }
        function test_demo_panels_take_the_roomier_side(data) {
            const values = { active: true, demo_width: 420, demo_height: 240, sample_x: data.sample_x,
                             sample_width: data.sample_width }
            const file = createTemporaryObject(fileDropComponent, host, values)
            compare(file.menu_width, data.file_width)
            compare(file.menu_x, data.file_x)
            const extra = createTemporaryObject(extraFolderComponent, host, values)
            compare(extra.panel_width, data.extra_width)
            compare(extra.panel_x, data.extra_x)
        }

        function test_file_drop_source_point_mirrors() {
            const file = createTemporaryObject(fileDropComponent, host, { active: true, demo_width: 420, demo_height: 240,
                                                                           sample_x: 12, sample_width: 160 })
            compare(file.source_x, file.menu_x + 38)
            Look.right_to_left = true
            compare(file.source_x, file.menu_x + file.menu_width - 38)
            file.demo_cycle = 1
            file.progress = 0
            compare(file.pointer_x, 28, "the pointer comes in from the lower left corner")
            compare(file.pointer_y, 240 - 24)
        }

        function test_header_slots_are_mirrored() {
            const scene = make_scene("size_percent")
            const level = findChild(scene.menu, "first_level")
            level.unit = 12
            level.level_width = 300
            compare([level.slot_x(0), level.slot_x(1)], [264, 232])
            Look.right_to_left = true
            compare([level.slot_x(0), level.slot_x(1)], [10, 42])
        }

        // --- the demos along the clock --------------------------------------------------------

        function test_file_drop_phases_data() {
            return [
                { tag: "asking, before the drop", ask: true, p: 0.3, dialog: false, keys: false, dropped: false },
                { tag: "asking, the question", ask: true, p: 0.5, dialog: true, keys: false, dropped: false },
                { tag: "asking, Return", ask: true, p: 0.7, dialog: true, keys: true, dropped: false },
                { tag: "asking, done at 0.78", ask: true, p: 0.78, dialog: false, keys: false, dropped: true },
                { tag: "not asking, done at 0.42", ask: false, p: 0.42, dialog: false, keys: false, dropped: true },
                { tag: "not asking, no question", ask: false, p: 0.6, dialog: false, keys: false, dropped: true },
            ]
        }
        function test_file_drop_phases(data) {
            const scene = make_scene("ask_on_file_drop", { ask_on_file_drop: data.ask, drop_action: 2 })
            scene.demo_cycle = 1
            scene.progress = data.p
            const demo = findChild(scene.groups, "file_drop_demo")
            verify(demo.visible)
            compare(findChild(demo, "copy_move_card").active, data.dialog)
            compare(findChild(demo, "return_key").active, data.keys)
            compare(demo.dropped, data.dropped)
            compare(demo.row_removed, data.dropped, "a move takes the file from the small menu")
            compare(scene.groups.drop_row_arrived, data.dropped)
        }

        function test_file_drop_copy_keeps_the_row_and_still_shows_the_end() {
            const scene = make_scene("ask_on_file_drop", { ask_on_file_drop: true, drop_action: 1 })
            const demo = findChild(scene.groups, "file_drop_demo")
            verify(demo.still, "no play runs")
            verify(demo.dropped)
            verify(!demo.row_removed, "a copy stays in the small menu")
            verify(!findChild(demo, "copy_move_card").active)
            compare(demo.pointer_x, demo.drop_x)
            compare(demo.pointer_y, demo.drop_y)
        }

        function test_link_drop_hotkey_phases() {
            const scene = make_scene("ask_on_link_drop", { ask_on_link_drop: true })
            const demo = findChild(scene.groups, "link_drop_demo")
            verify(!demo.hotkey_mode, "pointing at asking gives the drop")
            demo.hotkey_mode = true
            demo.hotkey_caps = ["Super", "L"]
            scene.demo_cycle = 1
            scene.progress = 0.1
            compare(demo.shown_keys, [StageTexts.ctrl_key, "C"])
            compare(demo.pressed_keys, 1)
            scene.progress = 0.44
            compare(demo.shown_keys, ["Super", "L"])
            compare(demo.pressed_keys, 2, "all caps pressed from 0.44")
            scene.progress = 0.6
            verify(findChild(demo, "link_dialog_card").active)
            verify(!findChild(demo, "link_keys").active)
            scene.progress = 0.8
            compare(demo.shown_keys, ["↩"])
            compare(demo.pressed_keys, 1)
            scene.progress = 0.88
            verify(!findChild(demo, "link_dialog_card").active)
            verify(demo.dropped)
        }

        // The copies are loaded by their URL: nothing of them while their demo cannot show
        // them, their types from the moment it may, and the demo's values once they show.
        function test_dialog_copies_load_with_the_demo_that_shows_them_data() {
            return [
                { tag: "file drop", key: "ask_on_file_drop", demo: "file_drop_demo", card: "copy_move_card", p: 0.5,
                  values: { item_name: "file_name", source_name: "folder_title", target_name: "target_name",
                            move_default: "moves", demo_width: "demo_width" } },
                { tag: "link drop", key: "ask_on_link_drop", demo: "link_drop_demo", card: "link_dialog_card", p: 0.6,
                  values: { address: "address", folder_name: "folder_name", demo_height: "demo_height" } },
            ]
        }
        function test_dialog_copies_load_with_the_demo_that_shows_them(data) {
            const settings = {}
            settings[data.key] = false
            const scene = make_scene(data.key, settings)
            const demo = findChild(scene.groups, data.demo)
            const card = findChild(demo, data.card)
            verify(demo.active)
            compare(card.card_type, null, "not asking: no copy to load")
            scene.values[data.key] = true
            verify(card.card_type !== null, "asking: the copy's types load")
            scene.demo_cycle = 1
            scene.progress = data.p
            verify(card.item, "the copy shows at the question")
            for (const own in data.values) compare(card.item[own], demo[data.values[own]], own)
            scene.progress = 0.9
            compare(card.item, null)
        }

        function test_drag_items_drop_point_and_moved_entry() {
            const scene = make_scene("drag_drop_items", { drag_drop_items: true, drop_action: 2 })
            const demo = findChild(scene.groups, "drag_items_demo")
            verify(demo.active)
            verify(findChild(demo, "dropped_entry").active, "still: the entry lies at the drop point")
            verify(scene.groups.row_dragged_out)
            verify(demo.drop_x >= 52 && demo.drop_x <= 436 - 52)
            verify(demo.drop_y >= 40 && demo.drop_y <= 260 * 0.55)
            scene.values.drop_action = 1
            verify(!scene.groups.row_dragged_out, "a copy stays in the menu")
            scene.values.drag_drop_items = false
            verify(!findChild(demo, "dropped_entry").active, "without dragging nothing is dropped")
        }

        function test_extra_folder_rows_fly_then_arrows_show() {
            const scene = make_scene("extra_paths")
            const demo = findChild(scene.groups, "extra_folder_demo")
            verify(demo.active)
            verify(demo.row_count > 0)
            compare(demo.folder_title, "Downloads", "the default sample has no folder name")
            scene.demo_cycle = 1
            scene.progress = 0.18
            const flying = findChild(demo, "flying_row")
            verify(flying.visible)
            scene.progress = 0.72
            verify(!flying.visible)
            compare(demo.arrows_shown, demo.gap >= 24)
            verify(demo.landed)
        }

        // --- pictures -------------------------------------------------------------------------

        function test_demo_pictures_data() {
            const out = []
            const moments = [
                { name: "file_drop_drag", key: "ask_on_file_drop", p: 0.3, settings: { ask_on_file_drop: true } },
                { name: "file_drop_question", key: "ask_on_file_drop", p: 0.7, settings: { ask_on_file_drop: true } },
                { name: "link_drop_drag", key: "ask_on_link_drop", p: 0.3, settings: { ask_on_link_drop: true } },
                { name: "link_drop_question", key: "ask_on_link_drop", p: 0.6, settings: { ask_on_link_drop: true } },
                { name: "drag_items_drag", key: "drag_drop_items", p: 0.45, settings: { drag_drop_items: true, drop_action: 1 } },
                { name: "drag_items_end", key: "drag_drop_items", p: 1, cycle: 0, settings: { drag_drop_items: true } },
                { name: "extra_folder_flight", key: "extra_paths", p: 0.4, settings: {} },
                { name: "extra_folder_arrows", key: "extra_paths", p: 0.8, settings: {} },
                { name: "measure_width", key: "width_max_percent", p: 1, cycle: 0, settings: {} },
                { name: "measure_height", key: "height_max_percent", p: 1, cycle: 0, settings: {} },
            ]
            for (const m of moments) {
                for (const mode of [1, 2]) {
                    const copy = Object.assign({}, m)
                    copy.tag = "stage_demo_" + m.name + (mode === 1 ? "_light" : "_dark")
                    copy.mode = mode
                    out.push(copy)
                }
            }
            // Mirrored: the small menus, the pointer's way in and the flying rows' icons.
            out.push({ tag: "stage_demo_file_drop_drag_light_right_to_left", key: "ask_on_file_drop", p: 0.3, mode: 1,
                       rtl: true, settings: { ask_on_file_drop: true } })
            out.push({ tag: "stage_demo_extra_folder_flight_light_right_to_left", key: "extra_paths", p: 0.4, mode: 1,
                       rtl: true, settings: {} })
            return out
        }
        function test_demo_pictures(data) {
            Theme.colour_scheme_mode = data.mode
            Look.colour_scheme_mode = data.mode
            Look.right_to_left = !!data.rtl
            const scene = make_scene(data.key, data.settings,
                                     { cycle: data.cycle === undefined ? 1 : data.cycle, progress: data.p })
            waitForRendering(scene)
            grabImage(scene).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
