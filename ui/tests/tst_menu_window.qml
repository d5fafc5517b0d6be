import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

Item {
    id: stage
    width: 400
    height: 500

    Component {
        id: windowComponent
        MenuWindow { window_model: MenuWindowModel {} }
    }
    Component {
        id: windowModelComponent
        MenuWindowModel {}
    }
    Component {
        id: levelComponent
        LevelView {
            level_width: 240
            max_level_height: 400
            window_height: 500
            measure_row_height: 24
            base_row_height: 24
            content_height: 300
        }
    }
    Component {
        id: levelsComponent
        ListModel { dynamicRoles: true }
    }
    ListModel {
        id: frames
        ListElement { x: 50; y: 10; width: 200; height: 100; opaque: false }
        ListElement { x: 60; y: 20; width: 100; height: 50; opaque: true }
    }

    TestCase {
        name: "MenuWindow"
        when: windowShown

        // A window showing a model of these values.
        function open_window(shown) {
            const model = createTemporaryObject(windowModelComponent, stage, shown || {})
            return createTemporaryObject(windowComponent, stage, { window_model: model })
        }

        function cleanup() {
            Look.border_width = 1
            MenuGlobals.show_separators = true
            Theme.paint_transparency = false
            MenuInteraction.size_changes_allowed = true
        }

        function test_match_announcement_data() {
            return [
                { tag: "no search", count: -1, text: "" },
                { tag: "nothing found", count: 0, text: "Keine Treffer" },
                { tag: "one", count: 1, text: "1 Treffer" },
                { tag: "five", count: 5, text: "5 Treffer" },
            ]
        }
        function test_match_announcement(data) {
            const win = open_window({ match_count: data.count })
            compare(win.match_announcement, data.text)
            compare(findChild(win, "match_announcement").text, data.text)
        }

        function test_preview_and_search_labels() {
            const win = open_window()
            compare(win.preview_announcement, "")
            win.window_model.preview_title = "Bericht.pdf"
            compare(win.preview_announcement, "Vorschau: Bericht.pdf")
            compare(win.search_label, "Suche: ")
        }

        function test_every_edit_of_the_search_input_is_one_key() {
            const win = createTemporaryObject(windowComponent, stage)
            const keys = []
            win.key_pressed.connect((event) => keys.push(event.text))
            const input = findChild(win, "search_input")
            input.text = "a"
            compare(input.text, "")
            input.text = "b"
            compare(input.text, "")
            // A pasted line break arrives as a space, and emptying raises nothing more.
            input.text = "x\ny"
            compare(keys, ["a", "b", "x y"])
        }

        // The item that holds the menu's focus passes the input method's composition on, and a
        // committed text reaches the key handling as one key.
        function test_menu_keys_take_input_method_text() {
            const win = createTemporaryObject(windowComponent, stage)
            const seen = []
            win.key_pressed.connect((event) => seen.push("key " + event.text))
            win.window_model.composition_changed.connect((text) => seen.push("compose " + text))
            win.window_model.menu_keys_focus_requested()
            const input = findChild(win, "menu_input")
            verify(input.activeFocus)
            input.composition_changed("にほん")
            input.composition_changed("")
            input.committed("日本")
            compare(seen, ["compose にほん", "compose ", "key 日本"])
        }

        function test_context_menu_requests_count() {
            const win = createTemporaryObject(windowComponent, stage)
            win.window_model.context_menu_requested(2)
            win.window_model.context_menu_requested(2)
            compare(win.context_menu_level, 2)
            compare(win.context_menu_request, 2)
            win.context_menu_request = 2147483647
            win.window_model.context_menu_requested(1)
            compare(win.context_menu_request, 2147483647)
        }

        // The row of a level that shows that name.
        function named_row(level, name) {
            const rows = []
            const walk = (item) => {
                if (item.context_menu_popup !== undefined && item.entry_name === name) rows.push(item)
                const children = item.children ?? []
                for (let i = 0; i < children.length; ++i) walk(children[i])
            }
            walk(level)
            return rows[0] ?? null
        }

        // Each request opens one menu, on the selected row of the level asked, also where the
        // request before asked another level; that level opens none.
        function test_context_menu_request_opens_one_menu_in_the_level_asked() {
            MenuInteraction.own_context_menu = true
            const model = createTemporaryObject(levelsComponent, stage)
            model.append(level_record(0, 0, ["Sub", "Ab.txt"], "Start"))
            const sub = level_record(1, 200, ["S1.txt", "S2.txt"], "Sub")
            sub.selected_row = 0
            model.append(sub)
            const win = open_window({ levels: model, window_width: 400, window_height: 200, max_level_height: 200,
                                      row_height: 26, measure_row_height: 26, icon_size: 16, font_size: 12 })
            win.visible = true
            waitForRendering(win.contentItem)
            const rows = [named_row(win.level_view(0), "Sub"), named_row(win.level_view(1), "S1.txt")]
            verify(rows[0] && rows[1])
            const opened = []
            for (const row of rows) {
                row.context_menu_popupChanged.connect(() => { if (row.context_menu_popup) opened.push(row.entry_name) })
            }
            for (const level of [0, 1, 1, 0]) {
                opened.length = 0
                win.window_model.context_menu_requested(level)
                compare(opened, [rows[level].entry_name], "asked level " + level)
                rows[level].context_menu_popup.close_menu()
            }
        }

        function test_accessible_focus_counts_note_controls_after_the_rows() {
            const win = createTemporaryObject(windowComponent, stage)
            // No level at the active index: nothing focused.
            compare(win.accessible_focus, -1)
            win.window_model.header_focus = 2
            compare(win.accessible_focus, 1)
        }

        function test_frames_from_the_bottom_edge() {
            const win = open_window({ level_frames: frames, window_height: 400, from_bottom: true })
            const keys = findChild(win, "menu_keys")
            const drawn = []
            for (let i = 0; i < keys.children.length; ++i)
                if (keys.children[i].frame_index !== undefined) drawn.push(keys.children[i])
            compare(drawn.length, 2)
            compare([drawn[0].x, drawn[0].y, drawn[0].width, drawn[0].height], [50, 290, 200, 100])
            compare(drawn[1].z, 2)
            win.window_model.from_bottom = false
            compare(drawn[0].y, 10)
            // An opaque row is drawn at full alpha on a translucent fill.
            const lift = Theme.opacity_lift
            Theme.opacity_lift = 0
            Theme.paint_transparency = true
            verify(Theme.window_background.a < 1)
            compare(drawn[1].color.a, 1)
            compare(drawn[0].color.a, Theme.window_background.a)
            Theme.opacity_lift = lift
        }

        function test_measured_widths_add_the_border() {
            const win = createTemporaryObject(windowComponent, stage)
            const empty_entry = win.measured_entry_width
            verify(empty_entry > 4)
            win.window_model.measure_entry_text = "Ein ziemlich langer Dateiname.txt"
            verify(win.measured_entry_width > empty_entry + 100)
            win.window_model.measure_title_variants = ["Dokumente"]
            const title = win.measured_title_width
            verify(title > 16 + 44)
            const entry = win.measured_entry_width
            Look.border_width = 3
            compare(win.measured_entry_width, entry + 4)
            compare(win.measured_title_width, title + 4)
            // The model reads both widths back.
            compare(win.window_model.measured_entry_width, win.measured_entry_width)
            compare(win.window_model.measured_title_width, win.measured_title_width)
        }

        // A level record as the menu logic fills it, with a fixture's models.
        function level_record(index, x, names, title) {
            const fixture = LevelFixture.level(names.length, 26, names.length > 0 ? [0] : [])
            for (let i = 0; i < names.length; ++i) fixture.set_row(i, { name: names[i] })
            return { rows: fixture.rows, lines: fixture.lines, line_steps: fixture.line_steps,
                     x: x, anchor_y: 0, width: 200, content_height: 20 + names.length * 26 + 60,
                     lines_height: fixture.lines_height, columns: 1, is_root: index === 0, loading: false,
                     overlapping: false, opens_left: false, is_active: index === 0, notice_space: false,
                     search_text: "", composition_text: "", search_open: false, search_selected: false,
                     entry_count: names.length, folder_count: 1, filtered: false, notice_is_error: false,
                     selected_row: index === 0 ? 0 : -1,
                     open_row: -1, open_row_clicked: false, edit_row: -1, edit_select_len: 0,
                     notice_text: "", notice_extra: 0, notice_is_rating: false, notice_has_action: false, status_text: "",
                     can_reorder: false, has_marked: false, has_manual_order: false, title: title,
                     title_tooltip: "", title_variants: null }
        }

        // The width the window measures for a deeper level's title is the width at which that
        // level's own header shows it whole: one pixel less and it is cut.
        function test_sub_level_as_wide_as_its_measured_title_shows_it_whole() {
            const model = createTemporaryObject(levelsComponent, stage)
            model.append(level_record(0, 0, ["Programme 300", "Brief.txt"], "Start"))
            const win = open_window({ levels: model, window_width: 400, window_height: 160, max_level_height: 160,
                                      row_height: 26, measure_row_height: 26, icon_size: 16, font_size: 12 })
            win.window_model.measure_title_variants = ["Programme 300"]
            const needed = Math.ceil(win.window_model.measured_title_width)
            // The paddings beside the search button and the open-folder button, and the text.
            verify(needed > 44 + 44 + 60, needed)
            const record = level_record(1, 200, ["eins.txt", "zwei.txt"], "Programme 300")
            record.width = needed
            model.append(record)
            win.window_model.window_width = 200 + needed
            win.visible = true
            waitForRendering(win.contentItem)
            const level = win.level_view(1)
            const text = findChild(level, "title_text")
            compare(text.text, "Programme 300")
            verify(!text.truncated, text.width + " for " + text.implicitWidth)
            // The whole window: grabImage places an item by its own x, not by its place in the window.
            grabImage(win.contentItem).save(PictureCheck.grab_path("window_sub_level_title_light"))
            model.setProperty(1, "width", needed - 1)
            verify(text.truncated)
            compare(PictureCheck.compare("window_sub_level_title_light"), "")
        }

        // A level as wide as the window measures its entry shows the name whole, at sizes whose font
        // is not a whole number of pixels too.
        function test_level_as_wide_as_its_measured_entry_shows_it_whole_data() {
            return [{ tag: "13 px", font_size: 13 }, { tag: "19.5 px", font_size: 19.5 },
                    { tag: "6.5 px", font_size: 6.5 }, { tag: "32.5 px", font_size: 32.5 }]
        }
        function test_level_as_wide_as_its_measured_entry_shows_it_whole(data) {
            const name = "Ein recht langer Eintrag 101 H"
            const model = createTemporaryObject(levelsComponent, stage)
            model.append(level_record(0, 0, [name], "Start"))
            const win = open_window({ levels: model, window_width: 900, window_height: 300, max_level_height: 300,
                                      row_height: 40, measure_row_height: 40, icon_size: 16,
                                      font_size: data.font_size })
            // The fixture's first row is a folder.
            win.window_model.measure_entry_flag = true
            win.window_model.measure_entry_text = name
            const needed = Math.ceil(win.window_model.measured_entry_width)
            model.setProperty(0, "width", needed)
            win.window_model.window_width = needed
            win.visible = true
            waitForRendering(win.contentItem)
            const text = findChild(win.level_view(0), "ItemName")
            compare(text.text, name)
            verify(!text.truncated, text.width + " for " + text.implicitWidth)
        }

        // The width the window measures for a level's status line is the width at which the
        // line shows whole; a pixel over the padding less and it is cut.
        function test_empty_level_as_wide_as_its_measured_status_shows_it_whole() {
            const status = "Nicht lesbar: Permission denied"
            const model = createTemporaryObject(levelsComponent, stage)
            const record = level_record(0, 0, [], "Gesperrt")
            record.status_text = status
            model.append(record)
            const win = open_window({ levels: model, window_width: 400, window_height: 160, max_level_height: 160,
                                      row_height: 26, measure_row_height: 26, icon_size: 16, font_size: 12 })
            win.window_model.measure_status_text = status
            const needed = Math.ceil(win.window_model.measured_status_width)
            verify(needed > 100, needed)
            model.setProperty(0, "width", needed)
            win.window_model.window_width = needed
            win.visible = true
            waitForRendering(win.contentItem)
            const line = findChild(win.level_view(0), "status_line")
            compare(line.text, status)
            verify(!line.truncated, line.width + " for " + line.implicitWidth)
            model.setProperty(0, "width", needed - 13)
            verify(line.truncated)
        }

        // Where the size may not change from the menu, its first level offers no edge to drag.
        function test_resize_strips_follow_the_size_permission() {
            const model = createTemporaryObject(levelsComponent, stage)
            model.append(level_record(0, 0, ["Brief.txt"], "Start"))
            const win = open_window({ levels: model, window_width: 200, window_height: 160, max_level_height: 160 })
            const level = win.level_view(0)
            verify(findChild(level, "side_strip") !== null)
            MenuInteraction.size_changes_allowed = false
            // A loader lets its item go at the next turn of the event loop.
            tryVerify(() => findChild(level, "side_strip") === null && findChild(level, "far_edge_strip") === null)
            MenuInteraction.size_changes_allowed = true
            verify(findChild(level, "far_edge_strip") !== null)
        }

        function test_whole_window_matches_the_reference_data() {
            const out = []
            for (const levels of [2, 3])
                for (const header of [true, false])
                    for (const scheme of [{ tag: "light", mode: 1 }, { tag: "dark", mode: 2 }])
                        out.push({ tag: "window_" + levels + "_levels_" + (header ? "header" : "plain") + "_" + scheme.tag,
                                   levels: levels, header: header, mode: scheme.mode })
            return out
        }
        function test_whole_window_matches_the_reference(data) {
            Theme.colour_scheme_mode = data.mode
            MenuGlobals.show_directory_title = data.header
            MenuGlobals.show_search_bar = data.header
            MenuGlobals.show_count_of_elements_below = data.header
            const model = createTemporaryObject(levelsComponent, stage)
            model.append(level_record(0, 0, ["Dokumente", "Bilder", "Notizen.txt", "Bericht.pdf"], "Start"))
            model.append(level_record(1, 200, ["Urlaub", "Haus am See.jpg", "Garten.png"], "Dokumente"))
            if (data.levels > 2) model.append(level_record(2, 400, ["Belege", "Vertrag.odt"], "Urlaub"))
            const win = open_window({ levels: model, window_width: 200 * data.levels, window_height: 220,
                                      max_level_height: 220, row_height: 26, measure_row_height: 26, icon_size: 16,
                                      font_size: 12 })
            win.visible = true
            waitForRendering(win.contentItem)
            const image = grabImage(win.contentItem)
            image.save(PictureCheck.grab_path(data.tag))
            Theme.colour_scheme_mode = 0
            MenuGlobals.show_directory_title = true
            MenuGlobals.show_search_bar = true
            MenuGlobals.show_count_of_elements_below = true
            compare(PictureCheck.compare(data.tag), "")
        }

        // A rename field takes the keys from the menu; once its level drops the edit, or closes
        // and its view waits hidden for the next level, the menu's keys are the menu's input
        // item's again, where input-method text arrives too.
        function test_menu_keys_come_back_from_a_rename_field_data() {
            return [
                { tag: "edit ended", ended: { edit_row: -1 } },
                { tag: "level closed, view kept", ended: { loading: true } },
                { tag: "level closed, view kept, edit dropped", ended: { loading: true, edit_row: -1 } },
            ]
        }
        function test_menu_keys_come_back_from_a_rename_field(data) {
            const model = createTemporaryObject(levelsComponent, stage)
            model.append(level_record(0, 0, ["Dokumente", "Notizen.txt"], "Start"))
            model.append(level_record(1, 200, ["eins.txt", "zwei.txt"], "Dokumente"))
            const win = open_window({ levels: model, window_width: 400, window_height: 220,
                                      max_level_height: 220, row_height: 26, measure_row_height: 26, icon_size: 16,
                                      font_size: 12 })
            win.visible = true
            waitForRendering(win.contentItem)
            const committed = []
            win.level_view(1).edit_committed.connect((level) => committed.push(level))
            model.setProperty(1, "edit_row", 0)
            tryVerify(() => win.activeFocusItem instanceof TextInput && win.activeFocusItem.objectName !== "search_input",
                      5000, "the rename field has the keys")
            for (const name in data.ended) model.setProperty(1, name, data.ended[name])
            win.window_model.menu_keys_focus_requested()
            verify(findChild(win, "menu_input").activeFocus, "the keys are with " + win.activeFocusItem)
            // A field left behind took its leaving as a commit, which its closed level ignores.
            compare(committed.length, data.ended.edit_row === -1 ? 0 : 1)
        }

        function test_background_menu() {
            const level = createTemporaryObject(levelComponent, stage, { level_index: 2,
                rows: LevelFixture.level(3, 24).rows, lines: LevelFixture.level(3, 24).lines })
            const asked = []
            level.open_level_folder.connect(l => asked.push(["folder", l]))
            level.paste_requested.connect(l => asked.push(["paste", l]))

            level.open_background_context_menu(10, 10)
            const first = level.background_menu
            verify(first && first.visible)
            compare(first.entries.map(e => e.key), ["new_folder", "new_divider", "paste", "show_in_file_manager"])
            compare(first.entries[2].enabled, false)
            // A second request leaves exactly one menu open.
            level.body.empty_menu_flag = true
            level.open_background_context_menu(20, 20)
            verify(level.background_menu !== first)
            compare(level.background_menu.entries[2].enabled, true)

            // Disabled entries do nothing; the last one opens the level's own folder.
            level.background_menu.activate(3)
            compare(asked, [["folder", 2]])
            compare(level.background_menu, null)

            MenuGlobals.show_separators = false
            level.body.empty_menu_flag = false
            level.open_background_context_menu(10, 10)
            compare(level.background_menu.entries.map(e => e.key), ["new_folder", "paste", "show_in_file_manager"])
            level.background_menu.activate(1)
            compare(asked, [["folder", 2]])
            // Closed as when another window takes the focus: no activation of the stage is left
            // for the tests after this one.
            level.background_menu.close_menu(true)
            compare(level.background_menu, null)
        }
    }
}
