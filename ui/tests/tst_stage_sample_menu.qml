import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The settings stage's sample menu, fed by the stage's driver with its built-in sample: both
// levels in each menu style, light and dark, against committed pictures; its geometry, header
// keys, search, footer, rows and their demonstrations, scroll bar, colour targets, style note
// and the panel's tray.
Item {
    id: host
    width: 436
    height: 260

    ListModel {
        id: commands
        ListElement { command: "settings"; label: "Einstellungen"; key_hint: ""; toggle: false
            icon_path: "M 7 4.6 A 2.4 2.4 0 1 0 7 9.4 A 2.4 2.4 0 1 0 7 4.6 Z M 7 1.5 L 7 3 M 7 11 L 7 12.5 M 1.5 7 L 3 7 M 11 7 L 12.5 7" }
        ListElement { command: "pin"; label: "Anheften"; key_hint: ""; toggle: true
            icon_path: "M 4.5 1.5 L 9.5 1.5 M 5.5 1.5 L 5.5 5.5 L 3.5 8 L 10.5 8 L 8.5 5.5 L 8.5 1.5 Z M 7 8 L 7 12.5" }
    }
    ListModel {
        id: one_command
        ListElement { command: "settings"; label: "Einstellungen"; key_hint: ""; toggle: false
            icon_path: "M 7 4.6 A 2.4 2.4 0 1 0 7 9.4 A 2.4 2.4 0 1 0 7 4.6 Z" }
    }
    ListModel {
        id: separate_menus
        ListElement { title: "Projekte"; tray_icon: true; taskbar_button: true; icon_kind: 0; icon_loaded: false; folder_icon_loaded: false }
        ListElement { title: "Musik"; tray_icon: false; taskbar_button: false; icon_kind: 2; icon_loaded: false; folder_icon_loaded: false }
        ListElement { title: "Fotos"; tray_icon: true; taskbar_button: false; icon_kind: 1; icon_loaded: false; folder_icon_loaded: false }
    }

    Component {
        id: menuComponent
        StageSampleMenu {
            stage_width: 436
            stage_height: 260
            first_title: "Menü"
            clock_line1_text: "15.01.2027"
            clock_line2_text: "08:00"
            app_label: "Korvelin"
            property var clicks: []
            onColour_part_clicked: (index) => clicks.push(index)
        }
    }

    TestCase {
        name: "StageSampleMenu"
        when: windowShown

        function init() {
            Look.reduce_motion = true
        }
        function cleanup() {
            Theme.solid_style = true
            Theme.classic_style = false
            Theme.retro_style = false
            Theme.colour_scheme_mode = 0
            Theme.paint_transparency = false
            Theme.opacity_lift = 1
            Look.reduce_motion = false
            Look.right_to_left = false
            ColourPartNames.pointed_part = -2
            MenuGlobals.app_menu_row_model = null
            MenuGlobals.extra_row = true
            MenuGlobals.open_folder_key_shown = true
            MenuGlobals.show_function_key_feedback = false
            MenuGlobals.show_count_of_elements_below = true
            MenuGlobals.names_shown = true
            UiContext.language = 0
            HoverState.reset()
            mouseMove(host, 435, 259)
        }

        // `no_settle`: leave the deletions of parts that a first binding pass made and took back
        // for later (a picture test waits for the rendering instead).
        function make_menu(properties, settings, no_settle) {
            const stage = StageFixture.sample_stage(settings || {})
            const values = {
                stage_level: stage.stage_level, stage_sample_rows: stage.stage_sample_rows,
                stage_sample_sub_rows: stage.stage_sample_sub_rows, stage_search_rows: stage.stage_search_rows,
                stage_search_frames: stage.stage_search_frames, demo_kind: stage.demo_kind,
                stage_part: stage.stage_part, tray_picture: stage.stage_tray_picture,
                sample_picture: stage.stage_sample_picture,
            }
            for (const key in properties) values[key] = properties[key]
            const menu = createTemporaryObject(menuComponent, host, values)
            verify(menu)
            if (!no_settle) wait(0)
            return menu
        }
        // Whether the named part is gone once the parts a change removed are deleted.
        function gone(parent, name) {
            wait(0)
            return !findChild(parent, name)
        }
        function first(menu) { return findChild(menu, "first_level") }
        function second(menu) { return findChild(menu, "second_level") }
        function sample_rows(level) {
            const out = []
            const repeater = findChild(level, "sample_rows")
            for (let i = 0; i < repeater.count; ++i) out.push(repeater.itemAt(i))
            return out
        }
        function row_named(level, name) {
            return sample_rows(level).find(r => r.row.name === name)
        }

        // --- the holder's geometry ----------------------------------------------------------

        function test_the_levels_follow_the_size_and_cascade_settings() {
            const menu = make_menu({})
            compare(menu.sample_scale, 2)
            compare(menu.second_width, 200)
            compare(menu.first_width, 219, "the scroll column and one column of 100 %")
            compare(menu.first_x, 12)
            compare(menu.second_x, 12 + 219, "beside the first level")
            menu.opens_right = false
            compare(menu.first_x, 436 - 12 - 219, "the right edge stays 12 px from the stage's")
            compare(menu.second_x, 436 - 12 - 219 - 200)
            menu.opens_right = true
            menu.overlapping_submenus = true
            compare(menu.second_x, 12 + 100, "150 menu pixels at a scale of 2/3")
            menu.overlapping_offset_pixels = 5
            compare(menu.second_x, 12 + 400 * 0.5 / 300 * 20, "never less than 20 menu pixels")
            menu.appear_at_mouse_location = true
            verify(menu.first_y >= 36)
            menu.size_percent = 150
            compare(menu.head, 45)
            compare(findChild(first(menu), "stage_more_button").width, 39, "a key of 26 × s/12")
            compare(menu.first_width_for(50), 19 + 3 * 50)
        }

        // Fitted to short names, a level is still as wide as the real menu makes it: the second
        // its whole title, the first its function keys side by side.
        function test_fitted_levels_keep_their_title_and_keys_data() {
            return [
                { tag: "100 %, one key", size: 100, model: "none" },
                { tag: "150 %, one key", size: 150, model: "none" },
                { tag: "150 %, three keys", size: 150, model: "two" },
            ]
        }
        function test_fitted_levels_keep_their_title_and_keys(data) {
            MenuGlobals.app_menu_row_model = data.model === "two" ? commands : null
            const menu = make_menu({ size_percent: data.size, width_fit_names: true, width_min_percent: 50,
                                     width_max_percent: 100 })
            menu.stage_level.widest_name = "Notiz.txt"
            menu.stage_level.open_folder_name = "Schreibtisch"
            wait(0)
            verify(!findChild(second(menu), "title_text").truncated, "the second level's title in full")
            const level = first(menu)
            const s = data.size / 100
            const keys = 2 * level.bw + 10 + 32 * s + (32 * level.button_count + 4) * s
            verify(menu.first_width >= keys, `${menu.first_width} px hold the ${level.button_count} keys (${keys} px)`)
        }

        function test_the_second_level_opens_at_the_opened_row_unless_suppressed() {
            const menu = make_menu({})
            verify(menu.second_level_shown)
            compare(second(menu).visible, true)
            compare(menu.second_y, Math.min(36 + 30 + 4 + 24 * 1, 28 + 232 - 12 - menu.second_height))
            compare(findChild(second(menu), "stage_title_line").title, "Dokumente", "titled by the opened folder")
            menu.second_level_suppressed = true
            verify(!second(menu).visible)
            menu.second_level_suppressed = false
            menu.first_level_hidden = true
            verify(!first(menu).visible)
            verify(!second(menu).visible)
        }

        // --- header keys --------------------------------------------------------------------

        function test_the_function_keys_take_their_slots_data() {
            return [
                { tag: "more key, a command and the pin command", model: "two", more: true, page: true,
                  more_x: 183, commands: [119, 151], pin_x: -1 },
                { tag: "the stage's pin on the leading side", model: "one", more: true, page: true,
                  more_x: 183, commands: [151], pin_x: 119 },
                { tag: "no more key: the command moves out", model: "one", more: false, page: false,
                  more_x: -1, commands: [183], pin_x: -1 },
                { tag: "no commands: the pin beside the more key", model: "none", more: true, page: true,
                  more_x: 183, commands: [], pin_x: 151 },
            ]
        }
        function test_the_function_keys_take_their_slots(data) {
            MenuGlobals.extra_row = data.more
            MenuGlobals.app_menu_row_model = data.model === "two" ? commands : data.model === "one" ? one_command : null
            const menu = make_menu({ opening_page: data.page })
            const level = first(menu)
            const more = findChild(level, "stage_more_button")
            compare(more ? more.x : -1, data.more_x)
            const pin = findChild(level, "stage_pin_button")
            compare(pin ? pin.x : -1, data.pin_x)
            const shown = []
            for (const child of all_named(level, "stage_header_button")) shown.push(child.parent.x)
            compare(shown.sort(), data.commands.slice().sort())
            verify(!findChild(second(menu), "stage_more_button"), "the second level has no more key")
            compare(findChild(second(menu), "stage_open_folder_button").x, 200 - 36)
        }

        // The title's room ends 8 units before the leading header key, whatever the size.
        function test_the_title_keeps_the_room_up_to_the_header_keys_data() {
            return [
                { tag: "60 %", size: 60 },
                { tag: "100 %", size: 100 },
                { tag: "150 %", size: 150 },
            ]
        }
        function test_the_title_keeps_the_room_up_to_the_header_keys(data) {
            MenuGlobals.app_menu_row_model = one_command
            const menu = make_menu({ opening_page: true, size_percent: data.size, first_title: "Työpöytä" })
            const level = first(menu)
            const text = findChild(level, "title_text")
            const pin = findChild(level, "stage_pin_button")
            const end = text.mapToItem(level, text.width, 0).x
            fuzzyCompare(pin.x - end, level.k * 8, 0.01, "the title stops just before the pin")
        }

        function all_named(item, name) {
            const out = []
            const walk = (node) => {
                const children = node.children
                for (let i = 0; i < children.length; ++i) {
                    if (children[i].objectName === name) out.push(children[i])
                    walk(children[i])
                }
            }
            walk(item)
            return out
        }

        function test_the_pin_command_among_the_keys_turns_on_with_pin_on_open() {
            MenuGlobals.app_menu_row_model = commands
            const menu = make_menu({ opening_page: true, pin_on_open: true })
            const keys = all_named(first(menu), "stage_header_button")
            compare(keys.filter(k => k.checked).length, 1)
            verify(!findChild(first(menu), "stage_pin_button"), "no second pin")
            compare(first(menu).button_count, 3)
        }

        function test_keys_move_into_the_footer_and_mirror() {
            const menu = make_menu({ function_keys_at_bottom: true })
            const level = first(menu)
            const more = findChild(level, "stage_more_button")
            compare(menu.bottom_bar_height, 34, "head + 4 while the keys stand at the bottom")
            compare(more.y, (34 - 26) / 2 + level.level_height - 34)
            verify(!more.in_header, "the item text colour")
            verify(findChild(level, "stage_search_button"), "the search button stays in the header")
            Look.right_to_left = true
            compare(more.x, 10)
            compare(findChild(level, "stage_search_button").x, 219 - 26 - 10)
        }

        // --- search ---------------------------------------------------------------------------

        function test_the_stage_types_into_the_header_search() {
            Look.reduce_motion = false
            const stage = StageFixture.sample_stage({ hovered_key: "search_bar_position" })
            const menu = make_menu({ stage_search_frames: stage.stage_search_frames, demo_kind: stage.demo_kind,
                                     stage_search_rows: stage.stage_search_rows })
            compare(menu.demo_kind, 10)
            const level = first(menu)
            verify(findChild(level, "stage_header_title"))
            menu.search_progress = 0.35
            compare(menu.search_text, "re", "half of the letters at half of the typing")
            compare(findChild(level, "stage_header_search_field").search_text, "re")
            verify(gone(level, "stage_header_title"), "the field takes the title's place")
            verify(gone(level, "stage_search_button"))
            verify(gone(level, "stage_more_button"), "and the keys'")
            menu.search_progress = 0.7
            verify(menu.results_in_first)
            compare(sample_rows(level).map(r => r.row.name), ["Rechnung.pdf"])
            verify(!second(menu).visible, "the hits replace the levels")
            menu.search_progress = 0
            verify(findChild(level, "stage_header_title"), "cleared, the title returns")
        }

        function test_the_search_bar_at_the_bottom() {
            const menu = make_menu({ search_bar_at_bottom: true })
            const level = first(menu)
            const field = findChild(level, "stage_bottom_search_field")
            compare(field.width, 64, "compact while empty")
            compare(field.x, 219 - 64 - 8)
            verify(findChild(level, "stage_level_footer"))
            level.search_text = "rech"
            compare(field.width, 219 - 8 - 8)
            compare(field.x, 8)
            verify(gone(level, "stage_level_footer"), "the footer gives way to the text")
            Look.right_to_left = true
            compare(field.x, 8)
        }

        // --- footer, note, feedback icon ------------------------------------------------------

        function test_the_footer_counts_the_sample_or_names_the_opened_folder() {
            const menu = make_menu({})
            compare(findChild(first(menu), "stage_footer_text").text, "4 Ordner, 2 Dateien")
            verify(!findChild(second(menu), "stage_level_footer"), "the second level never has one")
            MenuGlobals.names_shown = false
            menu.icon_only = true
            compare(findChild(first(menu), "stage_footer_text").text, "Dokumente")
        }

        function test_the_style_note_tells_what_is_true_for_the_style_shown_data() {
            return [
                { tag: "cards", solid: true, classic: false, retro: false, note: true },
                { tag: "classic", solid: true, classic: true, retro: false, note: true },
                { tag: "retro", solid: true, classic: false, retro: true, note: true },
                { tag: "glass", solid: false, classic: false, retro: false, note: false },
            ]
        }
        function test_the_style_note_tells_what_is_true_for_the_style_shown(data) {
            Theme.solid_style = data.solid
            Theme.classic_style = data.classic
            Theme.retro_style = data.retro
            ColourPartNames.pointed_part = 5
            const menu = make_menu({ colour_targets: true })
            for (const level of [first(menu), second(menu)]) {
                const note = findChild(level, "stage_style_note")
                compare(!!note, data.note)
                verify(findChild(level, "stage_separator_target"), "the separator is outlined in every style")
                if (!note) continue
                compare(findChild(note, "style_note_text").text, "Nur beim Stil Glas")
                compare(note.x, level.level_width - note.width - 14)
                compare(note.y, level.header_height + 3)
            }
            UiContext.language = 5
            if (data.note) compare(findChild(findChild(first(menu), "stage_style_note"), "style_note_text").text,
                                   "Only in the Glass style")
            ColourPartNames.pointed_part = 4
            verify(gone(first(menu), "stage_style_note"), "another colour shows no note")
            compare(!!findChild(first(menu), "stage_separator_target"), !data.solid)
        }

        function test_the_feedback_icon_stands_at_the_first_levels_leading_corner() {
            MenuGlobals.show_function_key_feedback = true
            const menu = make_menu({})
            const icon = findChild(first(menu), "stage_feedback_icon")
            compare(icon.x, 14)
            compare(icon.opacity, 0.35)
            verify(!findChild(second(menu), "stage_feedback_icon"))
            Look.right_to_left = true
            compare(icon.x, 219 - 28)
        }

        // Without the count the level keeps a bottom bar for the key, below its last row.
        function test_the_feedback_icon_keeps_below_the_rows_data() {
            return [{ tag: "count shown", count: true }, { tag: "count off", count: false }]
        }
        function test_the_feedback_icon_keeps_below_the_rows(data) {
            MenuGlobals.show_function_key_feedback = true
            MenuGlobals.show_count_of_elements_below = data.count
            const menu = make_menu({})
            const level = first(menu)
            const icon = findChild(level, "stage_feedback_icon")
            // The rows end where the bottom bar begins.
            const rows_end = level.level_height - menu.bottom_bar_height
            verify(icon.y >= rows_end, "the icon at " + icon.y + " covers the rows ending at " + rows_end)
            verify(icon.y + icon.height <= level.level_height)
            MenuGlobals.show_function_key_feedback = false
            compare(menu.bottom_bar_height, data.count ? 22 : 0, "no key and no count: no bottom bar")
        }

        // --- the taskbar ----------------------------------------------------------------------

        // The running window gives the label and its switch after the button is made.
        function test_the_program_button_takes_its_label_when_it_arrives() {
            const menu = make_menu({ show_in_taskbar: true, app_label: "" })
            const button = findChild(menu, "program_task_button")
            compare(button.width, 40)
            menu.app_label = "Korvelin"
            compare(button.width, 40, "no label while labels are off")
            menu.show_taskbar_label = true
            verify(button.width > 48 + 30, "the button is " + button.width + " wide")
            verify(button.width <= 48 + 96)
            menu.show_taskbar_label = false
            compare(button.width, 40)
        }

        // A narrow stage (a small screen) cuts the buttons before the clock, in either direction.
        function test_the_task_buttons_end_before_the_clock_data() {
            return [{ tag: "left to right", rtl: false }, { tag: "right to left", rtl: true }]
        }
        function test_the_task_buttons_end_before_the_clock(data) {
            Look.right_to_left = data.rtl
            const menu = make_menu({ show_in_taskbar: true, show_taskbar_label: true, stage_width: 300 })
            const buttons = findChild(menu, "task_buttons")
            const clock = findChild(menu, "stage_clock")
            verify(buttons.width > 0)
            const room = buttons.parent
            verify(room.clip)
            if (data.rtl) verify(room.x >= clock.x + clock.width + 8, "the buttons reach " + room.x)
            else verify(room.x + room.width <= clock.x - 8, "the buttons reach " + (room.x + room.width))
            menu.stage_width = 436
            verify(room.width >= buttons.width, "a stage wide enough shows them whole")
            // Too narrow for the clock (twice the scale on a small screen): it is left out, and
            // the tiles that would reach the stage's end margin with it.
            menu.stage_width = 85
            verify(!clock.visible, "the clock is cut at the stage's edge")
            compare(room.width, 0)
            const tiles = menu.stage_width - 12
            let shown = 0
            for (let i = 0; i < room.parent.children.length; ++i) {
                const part = room.parent.children[i]
                if (part === room || part === clock || !part.visible || part.width === 0) continue
                ++shown
                verify(part.x >= 12 && part.x + part.width <= tiles, "a tile reaches " + part.x + ".." + (part.x + part.width))
            }
            compare(shown, 1)
        }

        // --- search ---------------------------------------------------------------------------

        // The hits arrive in the models the window already holds.
        function test_the_search_hits_fill_the_level_when_they_arrive() {
            const stage = StageFixture.sample_stage({})
            const menu = make_menu({ stage_search_rows: stage.stage_search_rows })
            StageFixture.hover(stage, "search_subfolders")
            menu.stage_search_frames = stage.stage_search_frames
            menu.demo_kind = stage.demo_kind
            menu.search_progress = 1
            verify(stage.stage_search_rows.count > 0)
            compare(menu.search_row_count, stage.stage_search_rows.count)
            compare(menu.first_rows_count, stage.stage_search_rows.count)
            compare(first(menu).level_height, menu.bottom_bar_height + 30 + 12 + 24 * stage.stage_search_rows.count)
        }

        // --- rows -----------------------------------------------------------------------------

        function test_the_sample_rows_are_the_menus_own_rows() {
            const menu = make_menu({})
            const row = row_named(first(menu), "Bilder")
            verify(findChild(row, "ItemName"), "the menu's row parts draw the sample")
            compare(row.row.position, 1)
            compare(row.y, 30 + 4 + 24)
            compare(row_named(first(menu), ".config").opacity, 0, "a row the settings leave out is never seen")
        }

        function test_demonstrations_move_and_fade_rows_data() {
            return [
                { tag: "plain", props: {}, places: [0, 1, 2, 3], opacity: [1, 1, 1, 1] },
                { tag: "a held-back row fades and the rest move up", props: { pending_row: 1 },
                  places: [0, 1, 1, 2], opacity: [1, 0, 1, 1] },
                { tag: "with the gap kept", props: { pending_row: 1, pending_keeps_places: true },
                  places: [0, 1, 2, 3], opacity: [1, 0, 1, 1] },
                { tag: "released", props: { pending_row: 1, pending_released: true },
                  places: [0, 1, 2, 3], opacity: [1, 1, 1, 1] },
                { tag: "a removed row", props: { gap_row: 2 }, places: [0, 1, 2, 2], opacity: [1, 1, 0, 1] },
                { tag: "a dragged row before the drop", props: { drag_from: 1, drag_to: 3 },
                  places: [0, 1, 2, 3], opacity: [1, 0.35, 1, 1] },
                { tag: "after the drop", props: { drag_from: 1, drag_to: 3, drag_applied: true },
                  places: [0, 3, 1, 2], opacity: [1, 1, 1, 1] },
                { tag: "dropped upwards", props: { drag_from: 3, drag_to: 1, drag_applied: true },
                  places: [0, 2, 3, 1], opacity: [1, 1, 1, 1] },
            ]
        }
        function test_demonstrations_move_and_fade_rows(data) {
            const rows = StageFixture.rows([{ name: "a.txt" }, { name: "b.txt" }, { name: "c.txt" }, { name: "d.txt" }])
            const menu = make_menu({})
            const level = first(menu)
            level.rows = rows
            level.row_count = 4
            for (const key in data.props) level[key] = data.props[key]
            const shown = sample_rows(level)
            compare(shown.map(r => (r.y - 34) / 24), data.places)
            compare(shown.map(r => r.opacity), data.opacity)
        }

        function test_icon_only_lays_tiles_out_line_by_line() {
            MenuGlobals.names_shown = false
            const menu = make_menu({ icon_only: true })
            const level = first(menu)
            compare(level.tiles_per_row, 5)
            const archive = row_named(level, "Archiv")
            compare(archive.width, 36)
            compare(archive.x, 6)
            const picture = row_named(level, "IMG_2041.jpg")
            compare(picture.row.position, 4)
            compare(picture.x, 6 + 4 * 36)
            compare(row_named(level, "Reiseplanung_Sommer_2026.pdf").y, 34 + 36, "the sixth tile starts the next line")
            verify(!findChild(archive, "row_name_target"))
            Look.right_to_left = true
            compare(archive.x, 219 - 6 - 36, "the first tile at the right edge")
        }

        function test_a_dead_folder_shows_an_empty_level_with_its_notice() {
            const empty = StageFixture.rows([])
            const menu = make_menu({ folder_unanswered: true, stage_sample_rows: empty,
                                     stage_level: StageFixture.level({ is_sample: false, open_folder_position: -1 }) })
            compare(sample_rows(first(menu)).length, 0)
            const notice = findChild(first(menu), "notice_line")
            verify(notice.visible)
            compare(notice.text, "Ordner antwortet nicht")
            const level = first(menu)
            verify(level.footer_height > 0)
            verify(notice.y + notice.height <= level.level_height - level.footer_height,
                   "the notice stands above the footer, not over its text")
            verify(!second(menu).visible)
        }

        // --- scroll bar -----------------------------------------------------------------------

        function test_the_scroll_bar_pages_drags_and_stops_at_its_ends() {
            const menu = make_menu({})
            const bar = findChild(first(menu), "stage_scroll_bar")
            const area = findChild(bar, "scroll_area")
            compare(bar.w, 15)
            compare(bar.arrow_length, 15)
            compare(bar.bar_height, menu.first_height - 30 - 8)
            compare(bar.thumb_length, 56, "at least 56")
            const h = bar.bar_height
            fuzzyCompare(bar.offset, 0.1 * h, 1e-6)
            const below = bar.thumb_y + bar.thumb_length + 1
            verify(below < h - bar.arrow_length)
            mousePress(area, 7, below)
            compare(bar.zone, 4)
            fuzzyCompare(bar.offset, 0.9 * h, 1e-6, "the track below the thumb pages by 0.8 of the bar")
            mouseRelease(area, 7, below)
            mouseClick(area, 7, h - 5)
            compare(bar.offset, h, "the bottom arrow steps past the end: it stops there")
            mouseClick(area, 7, 5)
            fuzzyCompare(bar.offset, h - 24, 1e-6, "the top arrow steps one row back")
            const thumb_middle = bar.thumb_y + bar.thumb_length / 2
            mousePress(area, 7, thumb_middle)
            compare(bar.zone, 5)
            mouseMove(area, 7, thumb_middle - 200)
            compare(bar.offset, 0)
            mouseRelease(area, 7, thumb_middle - 200)
            compare(bar.zone, 0)
            menu.scroll_bar_arrows = false
            compare(bar.arrow_length, 0)
            compare(bar.track_length, h)
            Look.right_to_left = true
            compare(bar.x, 4)
        }

        function test_the_scroll_bar_shows_the_pointed_colours() {
            const menu = make_menu({ colour_targets: true })
            const bar = findChild(first(menu), "stage_scroll_bar")
            ColourPartNames.pointed_part = 13
            compare(bar.shown_zone, 1)
            compare(findChild(bar, "top_arrow_cell").color, Theme.scroll_arrow_cell_pressed)
            const top_target = all_named(bar, "").find(t => t.part_index === 13)
            verify(top_target, "the top arrow's target carries the pressed part")
            ColourPartNames.pointed_part = 16
            compare(findChild(bar, "scroll_thumb").color, Theme.scroll_thumb_dragged)
            compare(findChild(bar, "thumb_target").part_index, 16)
            ColourPartNames.pointed_part = -2
            compare(findChild(bar, "thumb_target").part_index, 15)
            menu.colour_targets = false
            verify(gone(bar, "thumb_target"), "leaving the Colours page removes the targets")
            verify(findChild(first(menu), "stage_scroll_bar"), "the bar itself stays")
        }

        // --- colour targets -------------------------------------------------------------------

        function test_colour_targets_report_their_parts() {
            const menu = make_menu({ colour_targets: true })
            const level = first(menu)
            mouseClick(level, 100, 2)
            compare(menu.clicks, [4], "the top edge")
            mouseClick(level, 120, 15)
            compare(menu.clicks[1], 3, "the header text")
            mouseClick(level, 2, 15)
            compare(menu.clicks[2], 4, "the left edge")
            const header_text = findChild(level, "header_text_target")
            compare(header_text.x, 8)
            Look.right_to_left = true
            compare(header_text.x, 4)
            Look.right_to_left = false
            const selected = row_named(second(menu), "Scan_0815.pdf")
            compare(findChild(selected, "row_state_target").part_index, -1, "the selected row edits the accent")
            ColourPartNames.pointed_part = 9
            compare(findChild(selected, "row_state_target").part_index, 9)
            verify(!findChild(selected, "row_name_target"), "the selected row has no name target")
            verify(findChild(row_named(level, "Archiv"), "row_folder_icon_target"))
            verify(findChild(second(menu), "stage_notice_target"))
            verify(!findChild(level, "stage_notice_target"), "the notice target is the second level's")
            menu.colour_targets = false
            verify(gone(level, "stage_colour_targets"))
            verify(gone(selected, "row_state_target"))
        }

        // --- the panel's tray -------------------------------------------------------------------

        function test_the_tray_shows_separate_menus_and_previews_the_first() {
            const menu = make_menu({ stage_part: 4 })
            const preview = findChild(menu, "stage_tray_icon_preview")
            verify(preview, "no separate menu with a tray icon: the preview rises")
            compare(preview.x, 436 - 111)
            compare(preview.y, 6)
            menu.folder_rows = separate_menus
            tryCompare(menu, "menu_icons_width", 52, 5000, "two of the three menus have a tray icon")
            const icons = all_named(menu, "menu_tray_icon")
            compare(icons.filter(i => i.parent.parent.shown).map(i => i.mapToItem(menu, 0, 0).x), [436 - 137, 436 - 111])
            verify(gone(menu, "stage_tray_icon_preview"), "a menu with a tray icon: no preview")
            menu.folder_rows = null
            Look.right_to_left = true
            const marks = all_named(menu, "").filter(m => m.width === 12 && m.height === 12 && m.y === 8)
            compare(marks.map(m => m.x).sort((a, b) => a - b), [12, 28, 44])
        }

        // --- pictures -----------------------------------------------------------------------

        function test_stage_matches_the_reference_data() {
            const styles = [
                { tag: "cards", solid: true, classic: false, retro: false },
                { tag: "glass", solid: false, classic: false, retro: false },
                { tag: "classic", solid: true, classic: true, retro: false },
                { tag: "retro", solid: true, classic: false, retro: true },
            ]
            const out = []
            for (const style of styles)
                for (const scheme of [{ tag: "light", mode: 1 }, { tag: "dark", mode: 2 }])
                    out.push({ tag: "stage_" + style.tag + "_" + scheme.tag, style: style, mode: scheme.mode })
            return out
        }
        // The Colours page with the held folder's colour pointed at: its ring on the opened row
        // and on the open folder's target; the picture row's thumbnail, the scroll bar, the
        // function keys, and the glass style's blurred wallpaper behind the levels.
        function test_stage_matches_the_reference(data) {
            Theme.solid_style = data.style.solid
            Theme.classic_style = data.style.classic
            Theme.retro_style = data.style.retro
            Theme.colour_scheme_mode = data.mode
            // The glass style's panel lets the blurred wallpaper through.
            Theme.paint_transparency = !data.style.solid
            Theme.opacity_lift = data.style.solid ? 1 : 0.4
            MenuGlobals.app_menu_row_model = one_command
            ColourPartNames.pointed_part = 10
            const wallpaper = StageFixture.wallpaper(436, 260)
            const menu = make_menu({ colour_targets: true, show_thumbnails: true, folder_rows: separate_menus,
                                     show_in_taskbar: true, background_image: wallpaper,
                                     background_image_alt: StageFixture.blurred(wallpaper) }, {}, true)
            waitForRendering(menu)
            grabImage(menu).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }

        // The separator's colour pointed at in the cards style: the note and the outlined
        // line, with the scroll bar widened for its setting; and the same look mirrored, with
        // the function keys, the search bar and the feedback key at the bottom.
        function test_stage_details_match_the_reference_data() {
            return [
                { tag: "stage_style_note_light", rtl: false, props: { colour_targets: true, stage_part: 15 }, pointed: 5 },
                { tag: "stage_cards_light_right_to_left", rtl: true, pointed: -2,
                  props: { function_keys_at_bottom: true, search_bar_at_bottom: true, opening_page: true,
                           pin_on_open: true } },
            ]
        }
        function test_stage_details_match_the_reference(data) {
            Theme.colour_scheme_mode = 1
            Look.right_to_left = data.rtl
            MenuGlobals.show_function_key_feedback = data.rtl
            MenuGlobals.app_menu_row_model = one_command
            ColourPartNames.pointed_part = data.pointed
            const menu = make_menu(data.props, {}, true)
            waitForRendering(menu)
            grabImage(menu).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }

        // The Folder rules page with a rule folder selected (its rule sorts by date and hides
        // extensions); rows from the user's folder with their icons; the feedback key without
        // the count; the program's button given its label once the taskbar shows.
        function test_stage_contexts_match_the_reference_data() {
            const real = [
                { name: "Projekte", is_folder: true, state: 1, icon_colour: "#2f7de1" },
                { name: "Rot", icon_colour: "#e0281e" },
                { name: "Notizen.txt", icon_colour: "#8a8a8a" },
                { name: "Gelb.png", icon_colour: "#f2c230" },
            ]
            const inner = [{ name: "Plan.txt", icon_colour: "#8a8a8a" }, { name: "Grün", state: 2, icon_colour: "#2aa84a" }]
            return [
                { tag: "stage_rule_context_light", settings: { rule_folder: "/home/user/Musik" }, props: {} },
                { tag: "stage_real_icons_light", settings: {}, real: real, inner: inner, props: {} },
                { tag: "stage_feedback_count_off_light", settings: {}, feedback: true, props: {} },
                { tag: "stage_task_button_label_light", settings: {}, label_later: true,
                  props: { show_in_taskbar: true, app_label: "", second_level_suppressed: true } },
            ]
        }
        function test_stage_contexts_match_the_reference(data) {
            Theme.colour_scheme_mode = 1
            MenuGlobals.app_menu_row_model = one_command
            MenuGlobals.show_function_key_feedback = !!data.feedback
            MenuGlobals.show_count_of_elements_below = !data.feedback
            const menu = make_menu(data.props, data.settings, true)
            if (data.real) {
                menu.stage_sample_rows = StageFixture.rows(data.real)
                menu.stage_sample_sub_rows = StageFixture.rows(data.inner)
                menu.stage_level = StageFixture.level({ open_folder_name: "Projekte", open_folder_position: 0,
                                                        first_file_position: 1, folder_count: 1, file_count: 3,
                                                        row_count: 4, sub_row_count: 2, is_sample: false })
            }
            if (data.label_later) {
                menu.app_label = "Korvelin"
                menu.show_taskbar_label = true
            }
            waitForRendering(menu)
            grabImage(menu).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
