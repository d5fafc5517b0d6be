import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The settings window: the page list by pointer and keys with its focus ring, the page made
// anew at each switch, the sidebar's width, chooser and notes, the columns with and without the
// stage and mirrored, the all-menus notice, the stage's sample menu and help line, the colour
// picker the model asks for, and pictures at the smallest and the first size.
Item {
    id: stage
    width: 400
    height: 300

    Component {
        id: windowComponent
        SettingsWindow {}
    }

    TestCase {
        name: "SettingsWindow"
        when: windowShown

        function open(prepare) {
            const model = SettingsWindowFixture.model_with_stage(StageFixture.sample_stage({}))
            model.show_settings_stage = true
            if (prepare) prepare(model)
            const win = createTemporaryObject(windowComponent, stage, { settings: model })
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            return win
        }

        function part(win, name) { return findChild(win.contentItem, name) }
        // The window system answers a resize later: until then the content keeps its size.
        function resize(win, width, height) {
            win.width = width
            win.height = height
            tryVerify(() => win.contentItem.width === width && win.contentItem.height === height)
        }
        function page_title(win) {
            const slot = part(win, "page_slot")
            return slot.item ? slot.item.title : ""
        }
        function ring_shown(win, index) { return part(win, "page_" + index).ring_shown }

        function cleanup() {
            Theme.colour_scheme_mode = 0
            Look.colour_scheme_mode = 0
            Look.right_to_left = false
            Look.reduce_motion = false
            EditedMenu.editing_other_menu = false
            HoverState.reset()
        }

        function test_a_fresh_window_shows_general_without_a_ring() {
            const win = open()
            compare(win.title, "Einstellungen")
            compare(win.settings.current_page, 0)
            compare(page_title(win), "Allgemein")
            verify(part(win, "page_0").selected)
            verify(!ring_shown(win, 0))
            compare(SettingsWindowFixture.take_calls(win.settings), [])
        }

        function test_every_page_is_reached_by_a_click() {
            const win = open()
            const names = SettingsTexts.page_names
            for (let i = 11; i >= 0; --i) {
                const entry = part(win, "page_" + i)
                mouseClick(entry, entry.width / 2, 13)
                compare(win.settings.current_page, i)
                compare(page_title(win), names[i], "the page of entry " + i)
                for (let j = 0; j < 12; ++j) compare(part(win, "page_" + j).selected, i === j)
                verify(!ring_shown(win, i), "a click shows no ring")
            }
            verify(part(win, "page_list").activeFocus, "the list took the focus")
        }

        function test_keys_move_through_the_list_and_stop_at_either_end_data() {
            return [
                { tag: "down", from: 3, keys: [Qt.Key_Down], page: 4 },
                { tag: "right moves like down", from: 3, keys: [Qt.Key_Right], page: 4 },
                { tag: "up", from: 3, keys: [Qt.Key_Up], page: 2 },
                { tag: "left moves like up", from: 3, keys: [Qt.Key_Left], page: 2 },
                { tag: "down stops at About", from: 11, keys: [Qt.Key_Down, Qt.Key_Right], page: 11 },
                { tag: "up stops at General", from: 0, keys: [Qt.Key_Up, Qt.Key_Left], page: 0 },
                { tag: "home", from: 7, keys: [Qt.Key_Home], page: 0 },
                { tag: "end", from: 2, keys: [Qt.Key_End], page: 11 },
                { tag: "space only shows the ring", from: 5, keys: [Qt.Key_Space], page: 5 },
                { tag: "return only shows the ring", from: 5, keys: [Qt.Key_Return], page: 5 },
                { tag: "every page down the list", from: 0, keys: Array(11).fill(Qt.Key_Down), page: 11 },
            ]
        }
        function test_keys_move_through_the_list_and_stop_at_either_end(data) {
            const win = open(model => model.current_page = data.from)
            verify(part(win, "page_list").activeFocus, "the list has the focus when the window opens")
            verify(!ring_shown(win, data.from))
            for (const key of data.keys) keyClick(key)
            compare(win.settings.current_page, data.page)
            compare(page_title(win), SettingsTexts.page_names[data.page])
            verify(ring_shown(win, data.page), "the keys show the ring on the current entry")
        }

        function test_the_ring_follows_the_way_into_the_list() {
            const win = open()
            const list = part(win, "page_list")
            keyClick(Qt.Key_Down)
            verify(ring_shown(win, 1))
            const entry = part(win, "page_4")
            mouseClick(entry, 20, 13)
            verify(!ring_shown(win, 4), "a click hides the ring")
            list.focus = false
            verify(!list.activeFocus)
            verify(!ring_shown(win, 4), "no ring without the focus")
            list.forceActiveFocus(Qt.TabFocusReason)
            verify(ring_shown(win, 4), "tabbing in shows the ring")
        }

        function test_a_switch_makes_the_page_anew_and_clears_what_is_pointed_at() {
            const win = open(model => model.current_page = 3)
            const first = part(win, "page_slot").item
            HoverState.hovered_key = "size_percent"
            HoverState.hovered_text = "Größe"
            const generation = HoverState.generation
            part(win, "page_scroller").contentY = 0
            win.settings.current_page = 7
            compare(page_title(win), "Ordner-Regeln")
            compare(HoverState.hovered_key, "")
            compare(HoverState.hovered_text, "")
            compare(HoverState.generation, generation + 1)
            win.settings.current_page = 3
            verify(part(win, "page_slot").item !== first, "the Colors page was made anew")
            win.settings.current_page = 3
            compare(HoverState.generation, generation + 2, "the same page again changes nothing")
        }

        // The Colours page is made ahead outside the window's items and taken at its switch; a
        // key's probe on the shown page never reaches the notes of the page made ahead.
        function test_the_colours_page_made_ahead_is_taken_at_its_switch() {
            const win = open()
            const slot = part(win, "page_slot")
            tryVerify(() => slot.ahead !== null)
            const ahead = slot.ahead
            compare(part(win, "presets_section"), null, "not among the window's items")
            const theme = findChild(ahead, "theme_row").mapToItem(ahead, 5, 5)
            HoverState.probe_x = theme.x
            HoverState.probe_y = theme.y
            verify(HoverState.hovered_text !== LookPageTexts.theme_hint, "the page made ahead says nothing")
            win.settings.current_page = 3
            compare(slot.item, ahead)
            compare(ahead.parent, slot)
            verify(part(win, "presets_section"))
            win.settings.current_page = 0
            tryVerify(() => slot.ahead !== null && slot.ahead !== ahead, 5000, "a fresh one for the next switch")
        }

        function test_no_page_outside_the_list_data() {
            return [{ tag: "minus one", page: -1 }, { tag: "twelve", page: 12 }]
        }
        function test_no_page_outside_the_list(data) {
            const win = open()
            win.settings.current_page = data.page
            compare(part(win, "page_slot").item, null)
            compare(part(win, "page_scroller").contentHeight, 24)
            for (let j = 0; j < 12; ++j) verify(!part(win, "page_" + j).selected)
        }

        function test_the_sidebar_fits_the_widest_name_and_sizes_the_window() {
            const win = open()
            let widest = 0
            for (const name of SettingsTexts.page_names) {
                const probe = Qt.createQmlObject('import QtQuick; Text { font.weight: 500 }', stage)
                probe.text = name
                widest = Math.max(widest, probe.implicitWidth)
                probe.destroy()
            }
            compare(win.sidebar_width, Math.max(176, Math.ceil(widest) + 62))
            compare(win.minimumWidth, win.sidebar_width + 784)
            compare(win.minimumHeight, 520)
            compare(win.width, win.sidebar_width + 864)
            compare(win.height, 640)
            compare(part(win, "page_0").width, win.sidebar_width - 24)
            for (let i = 0; i < 12; ++i) verify(!findChild(part(win, "page_" + i), "label").truncated, "name " + i + " is cut")
        }

        function test_the_columns_with_and_without_the_stage_data() {
            return [
                { tag: "stage shown", stage: true, page: 0, rtl: false },
                { tag: "stage off", stage: false, page: 0, rtl: false },
                { tag: "stage off but Colors", stage: false, page: 3, rtl: false },
                { tag: "stage off but Appearance", stage: false, page: 2, rtl: false },
                { tag: "mirrored with the stage", stage: true, page: 0, rtl: true },
                { tag: "mirrored without the stage", stage: false, page: 9, rtl: true },
            ]
        }
        function test_the_columns_with_and_without_the_stage(data) {
            Look.right_to_left = data.rtl
            const win = open(model => {
                model.show_settings_stage = data.stage
                model.current_page = data.page
            })
            resize(win, 1041, 640)
            const side = win.sidebar_width
            const shown = data.stage || data.page === 2 || data.page === 3
            const stage_width = 468  // 45 % of 1041, rounded
            const area = part(win, "page_area")
            const stage_area = part(win, "stage_area")
            const panel = part(win, "sidebar_panel")
            compare(stage_area.visible, shown)
            compare(area.width, 1041 - side - (shown ? stage_width : 0))
            compare(part(win, "page_slot").width, area.width - 4 - 32)
            if (data.rtl) {
                compare(panel.x, 1041 - side)
                compare(panel.x + panel.width, 1041 - 8)
                compare(area.x, shown ? stage_width : 0)
                compare(stage_area.x, 0)
            } else {
                compare(panel.x, 8)
                compare(panel.x + panel.width, side)
                compare(area.x, side)
                compare(stage_area.x, 1041 - stage_width)
            }
        }

        function test_the_chooser_shows_with_another_menu_and_hands_on_the_choice() {
            const win = open()
            const list = part(win, "page_list")
            const header = part(win, "sidebar_header")
            compare(part(win, "chooser_slot").item, null)
            compare(list.y, header.y + header.height + 1)
            win.settings.menu_choices = ["Hauptmenü", "Fotos", "Musik"]
            const slot = part(win, "chooser_slot")
            const chooser = slot.item
            verify(chooser !== null)
            verify(slot.height > 33)
            compare(slot.y, header.y + header.height + 1)
            compare(list.y, slot.y + slot.height + 1)
            const dropdown = findChild(chooser, "menus")
            compare(dropdown.current_text, "Hauptmenü")
            dropdown.choose(2)
            compare(SettingsWindowFixture.take_calls(win.settings), ["menu_chosen 2"])
            compare(dropdown.current_index, 0, "the window's answer decides what shows")
            win.settings.edited_menu = 2
            compare(dropdown.current_text, "Musik")
            win.settings.menu_choices = ["Hauptmenü"]
            compare(part(win, "chooser_slot").item, null)
        }

        function test_a_long_menu_name_is_cut_short_inside_the_sidebar() {
            const win = open()
            win.settings.menu_choices = ["Hauptmenü", "Ein sehr langer Menüname, der nicht in die Seitenleiste passt"]
            win.settings.edited_menu = 1
            const dropdown = findChild(part(win, "chooser_slot").item, "menus")
            const list = part(win, "page_list")
            verify(dropdown.mapToItem(null, dropdown.width, 0).x <= list.mapToItem(null, list.width, 0).x,
                   "the drop-down runs out of the sidebar")
            verify(findChild(dropdown, "current_text").truncated)
        }

        function test_the_notes_stack_at_the_bottom_in_their_order() {
            const win = open()
            const notes = part(win, "notes")
            const panel = part(win, "sidebar_panel")
            compare(notes.height, 0)
            win.settings.restart_on_close = true
            win.settings.file_chooser_notice = Texts.file_chooser_missing
            win.settings.save_status = "Einstellungen nicht gespeichert: Datenträger voll, die Datei konnte nicht geschrieben werden"
            const file_note = part(win, "file_chooser_note")
            const save_note = part(win, "save_status_note")
            const restart_note = part(win, "restart_note")
            tryVerify(() => restart_note.height > 0)
            waitForItemPolished(notes)
            compare(notes.y + notes.height, panel.height - 8)
            compare(save_note.y, file_note.y + file_note.height + 1)
            compare(restart_note.y, save_note.y + save_note.height + 1)
            verify(save_note.height > restart_note.height, "a long status wraps and the note grows")
            compare(restart_note.height, Math.max(findChild(restart_note.item, "text").implicitHeight, 7) + 12)
            compare(findChild(restart_note.item, "text").text, SettingsTexts.changes_apply_on_close)
            const list = part(win, "page_list")
            compare(win.minimumHeight, Math.max(520, panel.y + list.y + list.height + 1 + notes.height + 1 + 16),
                    "the window never gets so low that the notes cover the list")
            win.settings.save_status = ""
            compare(save_note.item, null)
            waitForItemPolished(notes)
            compare(restart_note.y, file_note.y + file_note.height + 1)
            compare(notes.y + notes.height, panel.height - 8)
        }

        function test_the_all_menus_notice_covers_those_pages_data() {
            const rows = []
            for (let page = 0; page < 12; ++page)
                rows.push({ tag: "page " + page, page: page, covered: [0, 1, 7, 9, 10, 11].indexOf(page) >= 0 })
            return rows
        }
        function test_the_all_menus_notice_covers_those_pages(data) {
            const win = open(model => model.current_page = data.page)
            const notice = part(win, "all_menus_notice")
            verify(!notice.visible, "not while the main menu is edited")
            EditedMenu.editing_other_menu = true
            compare(notice.visible, data.covered)
            compare(part(win, "page_" + data.page).dimmed, data.covered)
        }

        function test_the_notice_box_holds_its_wrapped_text_and_takes_the_clicks() {
            const win = open(model => model.current_page = 1)
            EditedMenu.editing_other_menu = true
            resize(win, win.minimumWidth, win.height)
            const box = part(win, "all_menus_notice_box")
            const text = part(win, "all_menus_notice_text")
            compare(box.width, part(win, "page_area").width - 32)
            verify(text.lineCount > 1, "the notice wraps in a narrow page area")
            compare(box.height, text.implicitHeight + 14)
            verify(text.y + text.height <= box.height - 7)
            // The page under the notice takes no click: the blocker lies over the whole page
            // area, above it; the list beside it still does.
            const blocker = part(win, "all_menus_notice_blocker")
            const area = part(win, "page_area")
            const corner = blocker.mapToItem(area, 0, 0)
            compare([corner.x, corner.y, blocker.width, blocker.height], [0, 0, area.width, area.height])
            verify(blocker.enabled)
            mouseClick(part(win, "page_9"), 20, 13)
            compare(win.settings.current_page, 9)
        }

        function test_the_stage_shows_the_sample_menu_in_the_edited_settings() {
            const win = open()
            const slot = part(win, "stage_slot")
            const sample = slot.item
            verify(sample, "the sample menu is built while the stage shows")
            compare(slot.x, 0)
            compare(slot.y, 12)
            compare(slot.width, win.stage_width - 16)
            compare(slot.height, win.height - 12 - 56)
            compare(sample.stage_width, win.stage_width - 16)
            verify(sample.stage_level.row_count > 0, "the driver's rows reach it")
            win.settings.size_percent = 150
            compare(sample.size_percent, 150)
            compare(sample.first_title, "Desktop")
            win.settings.root_name = "Projekte"
            compare(sample.first_title, "Desktop", "the custom name only in its title mode")
            win.settings.title_mode = 2
            compare(sample.first_title, "Projekte")
            win.settings.menu_choices = ["Hauptmenü", "Fotos"]
            win.settings.edited_menu = 1
            compare(sample.first_title, "Fotos", "another menu by the chooser's name")
            win.settings.edited_menu = 0
            win.settings.open_direction = 1
            verify(sample.opens_right)
            win.settings.open_direction = 0
            verify(!sample.opens_right)
            verify(!sample.colour_targets)
            win.settings.current_page = 3
            verify(slot.item.colour_targets, "the colour page's targets")

            win.settings.show_settings_stage = false
            verify(slot.item, "the colour page keeps the stage")
            win.settings.current_page = 0
            verify(!slot.item, "no stage, no sample menu")
            win.settings.show_settings_stage = true
            verify(slot.item)
        }

        function test_the_stage_mirrors_under_right_to_left() {
            Look.right_to_left = true
            const win = open()
            compare(part(win, "stage_area").x, 0)
            compare(part(win, "stage_slot").x, 16)
            compare(part(win, "stage_help_line").x, 16)
        }

        // A click on a part of the sample on the Colours page opens the colour picker for
        // that part; the accent's own target for the accent.
        function test_a_colour_target_in_the_sample_picks_its_part() {
            const win = open(model => model.current_page = 3)
            const sample = part(win, "stage_slot").item
            tryVerify(() => sample.colour_targets)
            SettingsWindowFixture.take_calls(win.settings)
            const header = findChild(sample, "header_target")
            verify(header)
            mouseClick(header, 6.5, header.height / 2)
            compare(SettingsWindowFixture.take_calls(win.settings), ["open_colour_picker_popup 2"])
            const edge = findChild(findChild(sample, "first_level"), "edge_target")
            mouseClick(edge, 2, 2)
            compare(SettingsWindowFixture.take_calls(win.settings), ["open_colour_picker_popup 4"])
            // The logic answers by opening the picker for that part.
            win.settings.colour_picker_target = 4
            win.settings.colour_picker_popup = true
            const slot = part(win, "colour_picker_slot")
            tryVerify(() => slot.item && slot.item.popup.opened)
            compare(slot.item.popup.title, ColourPartNames.part_labels[4])
            compare(slot.item.popup.target, 4)
            slot.item.popup.close()
            tryVerify(() => !win.settings.colour_picker_popup, 2000, "closing it ends the choice")
        }

        // The sample follows an edited value in the very next frame: nothing between the page
        // and the sample waits for a later turn.
        function test_a_changed_setting_reaches_the_sample_in_the_next_frame() {
            const win = open(model => model.current_page = 4)
            const level = findChild(part(win, "stage_slot").item, "first_level")
            waitForRendering(win.contentItem)
            const before = level.width
            let drawn = -1
            const first_frame = () => { if (drawn < 0) drawn = level.width }
            win.frameSwapped.connect(first_frame)
            win.settings.size_percent = 150
            tryVerify(() => drawn >= 0, 2000, "a frame is drawn")
            win.frameSwapped.disconnect(first_frame)
            verify(drawn > before, "the first frame after the change shows the larger level: " + before + " → " + drawn)
        }

        function test_the_light_and_dark_preview_follows_the_tabs_without_a_setting() {
            const win = open(model => model.current_page = 2)
            win.settings.appearance = 0
            const slot = part(win, "scheme_preview_slot")
            tryVerify(() => slot.item)
            compare(part(win, "stage_slot").height, win.height - 12 - 56 - 36, "the sample makes room")
            const tabs = slot.item
            compare(tabs.x, (win.stage_width - 16 - tabs.width) / 2)
            Look.colour_scheme_mode = 1
            SettingsWindowFixture.take_calls(win.settings)
            mouseClick(tabs, tabs.width * 3 / 4, 12)
            verify(Look.dark, "the dark tab shows the window dark")
            verify(Theme.dark, "and the stage")
            compare(SettingsWindowFixture.take_calls(win.settings), [], "no setting changes")
            compare(win.settings.appearance, 0)
            win.settings.appearance = 1
            tryVerify(() => !slot.item, 1000, "a fixed appearance hides the tabs")
            compare(Look.colour_scheme_mode, 1, "the window takes the edited look back")
        }

        function test_the_search_demonstration_types_on_the_stage_clock() {
            const sample_stage = StageFixture.sample_stage({ hovered_key: "search_fuzzy" })
            const model = SettingsWindowFixture.model_with_stage(sample_stage)
            model.show_settings_stage = true
            const win = createTemporaryObject(windowComponent, stage, { settings: model })
            win.visible = true
            const area = part(win, "stage_area")
            const sample = part(win, "stage_slot").item
            compare(sample.demo_kind, 10)
            compare(sample.search_progress, 1, "at rest: the end pose")
            StageFixture.play(sample_stage)
            tryVerify(() => sample.search_progress > 0 && sample.search_progress < 1, 5000, "the first step runs")
            tryVerify(() => sample.search_text !== "", 5000, "the letters come in")
            const seen = sample.search_progress
            tryVerify(() => sample.search_progress > seen, 5000, "it moves on with the clock")
            compare(area.demo_progress, sample.search_progress)
        }

        function test_the_help_line_explains_what_is_pointed_at() {
            const win = open()
            const line = part(win, "stage_help_line")
            compare(line.y, win.height - 56)
            compare(line.height, 56)
            compare(line.text, StageTexts.point_at_setting_hint)
            compare(line.color, Qt.color("#40000000"), "faint while it only hints")
            win.settings.current_page = 3
            compare(line.text, StageTexts.click_preview_part_hint)
            HoverState.group_text = "Die ganze Gruppe"
            compare(line.text, "Die ganze Gruppe")
            compare(line.color, Qt.color("#b3000000"))
            HoverState.hovered_text = "Nur diese Zeile"
            compare(line.text, "Nur diese Zeile", "the setting before its group")
            win.settings.current_page = 4
            compare(line.text, StageTexts.point_at_setting_hint, "a page switch clears what was pointed at")
        }

        // The model asks for the picker as Settings does: target and mode, then the flag.
        function open_picker(win, target, dark) {
            win.settings.colour_picker_target = target
            win.settings.colour_picker_dark = dark
            win.settings.colour_picker_popup = true
            const slot = part(win, "colour_picker_slot")
            verify(slot.item !== null, "the picker is made")
            const picker = slot.item.popup
            tryVerify(() => picker.opened)
            return picker
        }
        function picker_part(picker, name) { return findChild(picker.contentItem, name) }

        function test_the_colour_picker_shows_the_asked_colour_over_the_page_column_data() {
            return [
                { tag: "accent", target: -1, dark: false, title: "Akzentfarbe" },
                { tag: "background", target: 0, dark: false, title: ColourPartNames.part_labels[0] },
                { tag: "a dark part", target: 5, dark: true, title: ColourPartNames.part_labels[5] },
            ]
        }
        function test_the_colour_picker_shows_the_asked_colour_over_the_page_column(data) {
            const win = open(model => model.current_page = 3)
            const picker = open_picker(win, data.target, data.dark)
            compare(picker.target, data.target)
            compare(picker.dark, data.dark)
            compare(picker.title, data.title)
            compare(picker.code_text, ColourText.colour_to_hex(win.picker_start_colour(data.target, data.dark)))
            compare(picker.colour, Qt.color(picker.code_text), "the markers show the colour loaded")
            const place = picker.parent.mapToItem(win.contentItem, picker.x, picker.y)
            fuzzyCompare(place.x, win.page_area_x + (win.page_area_width - 300) / 2, 0.5)
            compare(place.y, 34)
            verify(picker_part(picker, "swatch_grid").activeFocus, "the swatches have the focus")
            compare(SettingsWindowFixture.take_calls(win.settings), [])
        }

        function test_the_colour_picker_reports_previews_and_picks_and_closes_back_to_the_entry() {
            const win = open(model => model.current_page = 3)
            const entry = part(win, "page_slot").item
            const opener = findChild(entry, "menu_colours")
            const keys = findChild(opener, "keys")
            keys.forceActiveFocus(Qt.TabFocusReason)
            const had_focus = win.activeFocusItem
            const picker = open_picker(win, 2, true)

            // A drag in the field is shown and stored as it is let go.
            const field = picker_part(picker, "saturation_value_field")
            mousePress(field, 275, 0)
            mouseRelease(field, 275, 0)
            const picked = ColourText.colour_to_hex(picker.colour)
            compare(SettingsWindowFixture.take_calls(win.settings),
                    ["colour_preview 2 1 " + picked,
                     "colour_picked 2 1 " + picked])

            // A typed code is stored as typed; the field shows what the settings hold again.
            const code = picker_part(picker, "code_field")
            mouseClick(code)
            code.selectAll()
            for (const c of "#12c4a0") keyClick(c)
            keyClick(Qt.Key_Return)
            compare(SettingsWindowFixture.take_calls(win.settings), ["colour_picked 2 1 #12c4a0"])
            compare(picker.code_text, ColourText.colour_to_hex(win.picker_start_colour(2, true)))

            const done = picker_part(picker, "done")
            mouseClick(done)
            tryVerify(() => !win.settings.colour_picker_popup, 2000, "the model hears of the close")
            tryVerify(() => part(win, "colour_picker_slot").item === null)
            compare(win.activeFocusItem, had_focus, "the focus is back on the entry")
        }

        function test_escape_or_a_click_outside_closes_the_picker_and_the_next_one_is_new_data() {
            return [{ tag: "escape", escape: true }, { tag: "click outside", escape: false }]
        }
        function test_escape_or_a_click_outside_closes_the_picker_and_the_next_one_is_new(data) {
            const win = open(model => model.current_page = 3)
            const first = open_picker(win, -1, false)
            if (data.escape) keyClick(Qt.Key_Escape)
            else mouseClick(part(win, "sidebar_panel"), 10, win.height - 40)
            tryVerify(() => !win.settings.colour_picker_popup)
            const second = open_picker(win, 7, false)
            verify(second !== first)
            compare(second.target, 7)
            compare(win.settings.current_page, 3, "the click outside reached nothing else")
        }

        function test_a_colour_target_of_the_stage_asks_for_the_picker() {
            const win = open(model => model.current_page = 3)
            const target = part(win, "header_text_target")
            verify(target !== null, "the stage shows its colour targets on the Colours page")
            mouseClick(target)
            compare(SettingsWindowFixture.take_calls(win.settings), ["open_colour_picker_popup 3"])
        }

        // Settings asks anew for another part while one is open: the flag goes off and on.
        function test_a_second_opening_replaces_the_open_picker() {
            const win = open(model => model.current_page = 3)
            const first = open_picker(win, 1, false)
            win.settings.colour_picker_popup = false
            const second = open_picker(win, 2, false)
            verify(second !== first)
            wait(50)
            tryVerify(() => !first || !first.opened, 2000, "the first one closed")
            verify(win.settings.colour_picker_popup, "the first one's end leaves the second open")
            verify(second.opened)
            compare(second.target, 2)
        }

        function test_pictures_data() {
            return [
                { tag: "settings_window_light", mode: 1, rtl: false, smallest: false },
                { tag: "settings_window_dark", mode: 2, rtl: false, smallest: false },
                { tag: "settings_window_light_right_to_left", mode: 1, rtl: true, smallest: false },
                { tag: "settings_window_smallest_light", mode: 1, rtl: false, smallest: true },
                { tag: "settings_window_smallest_dark", mode: 2, rtl: false, smallest: true },
                { tag: "settings_window_smallest_light_right_to_left", mode: 1, rtl: true, smallest: true },
                { tag: "settings_window_colour_picker_light", mode: 1, rtl: false, smallest: false, picker: 4 },
                { tag: "settings_window_colour_picker_dark", mode: 2, rtl: false, smallest: false, picker: -1 },
            ]
        }
        // The first size shows the plain window; the smallest one another menu edited on the Folder
        // page: the chooser, the note of a restart due and the all-menus notice.
        function test_pictures(data) {
            Look.colour_scheme_mode = data.mode
            Look.right_to_left = data.rtl
            Look.reduce_motion = true
            const win = open(model => {
                if (!data.smallest) return
                model.menu_choices = ["Hauptmenü", "Fotos"]
                model.edited_menu = 1
                model.current_page = 1
                model.restart_on_close = true
            })
            if (data.picker !== undefined) {
                win.settings.current_page = 3
                open_picker(win, data.picker, data.mode === 2)
            }
            if (data.smallest) {
                EditedMenu.editing_other_menu = true
                compare(win.minimumHeight, 520)
                resize(win, win.minimumWidth, win.minimumHeight)
            }
            grabImage(win.contentItem).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
