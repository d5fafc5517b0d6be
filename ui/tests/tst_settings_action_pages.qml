import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The Interaction, Advanced and About pages in the settings window: what each button and row
// raises, which rows a value brings or takes away, the texts that follow the window's values,
// the mirrored order, and pictures of each page in light and dark.
Item {
    id: stage
    width: 400
    height: 300

    Component {
        id: windowComponent
        SettingsWindow {}
    }

    TestCase {
        name: "SettingsActionPages"
        when: windowShown

        function open(page, prepare) {
            const model = SettingsWindowFixture.model()
            SettingsWindowFixture.show_defaults(model)
            model.show_updates = true
            model.config_file_location = "/home/u/.config/korvelin/config.toml"
            model.support_address = "hilfe@korvelin.de"
            if (prepare) prepare(model)
            model.current_page = page
            const win = createTemporaryObject(windowComponent, stage, { settings: model })
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            // The size the window opens at; the window system answers a resize later.
            win.width = win.minimumWidth + 80
            tryVerify(() => win.contentItem.width === win.width)
            return win
        }
        function part(root, name) { return findChild(root.contentItem ? root.contentItem : root, name) }
        function page_of(win) { return part(win, "page_slot").item }
        function click(item) { mouseClick(item, item.width / 2, item.height / 2) }
        function row_button(win, row, which) { return findChild(part(win, row), which || "first_button") }
        function calls(win) { return SettingsWindowFixture.take_calls(win.settings) }
        // Tall enough for the whole page; the window system answers a resize later.
        function tall(win) {
            win.height = 1100
            tryVerify(() => win.contentItem.height === 1100)
        }
        function top_of(win, name) { return part(win, name).mapToItem(null, 0, 0).y }

        function cleanup() {
            Look.colour_scheme_mode = 0
            Look.right_to_left = false
            Look.reduce_motion = false
        }

        // --- Advanced ---

        function test_advanced_buttons_ask_the_window_data() {
            return [
                { tag: "log", row: "log_row", button: "first_button", call: "show_log_folder" },
                { tag: "menu position", row: "menu_position_row", button: "first_button", call: "reset_menu_position" },
                { tag: "show file", row: "config_file_row", button: "first_button", call: "show_config_file" },
                { tag: "edit file", row: "config_file_row", button: "second_button", call: "open_config_file" },
                { tag: "export", row: "backup_row", button: "first_button", call: "export_settings" },
                { tag: "import", row: "backup_row", button: "second_button", call: "import_settings" },
                { tag: "restore", row: "defaults_row", button: "first_button", call: "restore_defaults" },
                { tag: "check", row: "check_row", button: "first_button", call: "check_updates" },
            ]
        }
        function test_advanced_buttons_ask_the_window(data) {
            const win = open(10)
            tall(win)
            calls(win)
            click(row_button(win, data.row, data.button))
            compare(calls(win), [data.call])
        }

        function test_rows_change_the_window_values_and_report_it() {
            const win = open(10)
            tall(win)
            calls(win)
            const timing = part(win, "log_timing")
            const before = win.settings.log_timing
            mouseClick(timing, 18, timing.height / 2)
            compare(win.settings.log_timing, !before)
            compare(calls(win), ["setting_changed"])
            win.settings.preload_depth = 0
            tryVerify(() => part(win, "preload_max_entries") === null, 1000, "no limit while preloading is off")
            win.settings.preload_depth = 2
            tryVerify(() => part(win, "preload_max_entries") !== null)
            compare(part(win, "preload_depth").description, AdvancedTexts.folder_levels_hint)
            win.settings.preload_depth = 0
            tryVerify(() => part(win, "preload_max_entries") === null)
            compare(part(win, "preload_depth").description, AdvancedTexts.preload_off_hint)
        }

        // As after restoring the defaults or its undo: the window writes the values anew. Each
        // drop-down is chosen on once first, as a user does, since its own write is what ended a
        // plain binding.
        function test_choices_follow_what_the_window_writes_data() {
            return [
                { tag: "folder levels", page: 10, name: "preload_depth", user: 2, chosen: 1, written: 3 },
                { tag: "at most", page: 10, name: "preload_max_entries", user: 1, chosen: 2, written: 4 },
                { tag: "new versions", page: 10, name: "auto_update", user: 1, chosen: 2, written: 0 },
                { tag: "copy or move", page: 9, name: "drop_action", user: 1, chosen: 2, written: 0 },
            ]
        }
        function test_choices_follow_what_the_window_writes(data) {
            const win = open(data.page, model => {
                model.drag_drop_items = true
                model.preload_depth = 2
                model[data.name] = data.user
            })
            tall(win)
            const dropdown = () => findChild(part(win, data.name), "dropdown")
            tryVerify(() => dropdown() !== null)
            compare(dropdown().current_index, data.user)
            dropdown().choose(data.chosen)
            compare(win.settings[data.name], data.chosen)
            win.settings[data.name] = data.written
            compare(dropdown().current_index, data.written)
            win.settings[data.name] = data.user
            compare(dropdown().current_index, data.user)
        }

        function test_updates_section_follows_the_mode_and_the_check() {
            const win = open(10, model => model.auto_update = 0)
            verify(part(win, "beta_updates"), "pre-releases offered while installing by itself")
            win.settings.auto_update = 1
            tryVerify(() => part(win, "beta_updates") === null)
            compare(part(win, "auto_update").description, AdvancedTexts.notify_only_hint)
            const button = row_button(win, "check_row")
            compare(button.text, AdvancedTexts.check_for_updates)
            win.settings.update_check_running = true
            verify(!button.enabled)
            calls(win)
            click(button)
            compare(calls(win), [], "a check under way takes no second press")
            win.settings.update_check_running = false
            win.settings.available_version = "3.3.0"
            compare(button.text, AdvancedTexts.install_now)
            win.settings.update_status = "Version 3.2.8 ist aktuell"
            compare(part(win, "check_row").description, "Version 3.2.8 ist aktuell")
            compare(part(win, "check_row").note, "Version 3.2.8 ist aktuell")
            // A failure names its address first: the reason after it wraps onto more lines and
            // the row grows to hold them.
            const row = part(win, "check_row")
            const one_line = row.height
            win.settings.update_status = "Update-Suche fehlgeschlagen: https://korvelin.example/korvelin/updates/SHA256SUMS.txt: "
                + "curl: (6) Could not resolve host: korvelin.example – später erneut versuchen"
            const description = findChild(row, "description")
            tryVerify(() => description.lineCount >= 2)
            verify(!description.truncated)
            verify(row.height > one_line, "the row holds the wrapped lines")
            verify(description.y + description.height <= row.height, "the reason inside the row")
        }

        function test_restore_turns_into_undo() {
            const win = open(10)
            tall(win)
            const button = row_button(win, "defaults_row")
            compare(button.text, AdvancedTexts.restore)
            compare(part(win, "defaults_row").note, AdvancedTexts.default_settings_hint)
            win.settings.defaults_restored = true
            win.settings.restore_defaults_note = "Auf die Vorgaben zurückgesetzt"
            compare(button.text, AdvancedTexts.undo)
            compare(part(win, "defaults_row").description, "Auf die Vorgaben zurückgesetzt")
            calls(win)
            click(button)
            compare(calls(win), ["undo_restore_defaults"])
        }

        function test_an_import_shows_its_changes_before_anything_is_taken() {
            const win = open(10)
            tall(win)
            verify(!part(win, "import_review"))
            win.settings.import_changes = "file_manager = \"/opt/fm\"\nsize_percent = 150"
            tryVerify(() => part(win, "import_review") !== null)
            const review = part(win, "import_review")
            compare(findChild(review, "changes").text, "file_manager = \"/opt/fm\"\nsize_percent = 150")
            // The file's text is no markup: its line breaks are the only ones.
            win.settings.import_changes = "file_manager = \"fm<br><br><br>\"\nsize_percent = 150"
            compare(findChild(review, "changes").lineCount, 2)
            win.settings.config_file_result = "Keine gültige Einstellungsdatei: `<br><br><br>`"
            compare(findChild(part(win, "backup_row"), "description").lineCount, 1)
            tryVerify(() => top_of(win, "import_review") > top_of(win, "backup_row"), 1000, "under the backup row")
            calls(win)
            click(findChild(review, "take_import"))
            click(findChild(review, "decline_import"))
            compare(calls(win), ["import_confirmed", "import_cancelled"])
        }

        function test_the_version_1_row_sits_between_backup_and_defaults() {
            const win = open(10)
            tall(win)
            verify(!part(win, "v1_import_row"))
            win.settings.show_v1_import = true
            tryVerify(() => part(win, "v1_import_row") !== null)
            tryVerify(() => top_of(win, "backup_row") < top_of(win, "v1_import_row")
                      && top_of(win, "v1_import_row") < top_of(win, "defaults_row"))
            calls(win)
            click(row_button(win, "v1_import_row"))
            compare(calls(win), ["open_v1_import"])
        }

        function test_button_rows_stack_when_narrow_and_mirror() {
            const win = open(10)
            const row = part(win, "config_file_row")
            row.width = 700
            verify(!row.stacked, "stacked at " + row.width + ": " + row.label_width + " + " + row.group_width)
            Look.right_to_left = true
            const first = findChild(row, "first_button"), second = findChild(row, "second_button")
            verify(first.mapToItem(row, 0, 0).x > second.mapToItem(row, 0, 0).x, "the buttons trade places")
            compare(findChild(row, "buttons").x, 6)
            row.width = row.group_width + 12
            verify(row.stacked)
            verify(!row.buttons_apart)
            compare(row.implicitHeight, row.label_height + 28)
            // Too narrow for both side by side: the second goes under the first, both inside.
            row.width = row.group_width
            verify(row.buttons_apart)
            compare(row.implicitHeight, row.label_height + 56)
            for (const rtl of [true, false]) {
                Look.right_to_left = rtl
                const boxes = [first, second].map(b => b.mapToItem(row, 0, 0))
                verify(boxes[1].y >= boxes[0].y + 22, "the second button under the first")
                for (const [i, b] of [first, second].entries())
                    verify(boxes[i].x >= 6 && boxes[i].x + b.width <= row.width - 6 && boxes[i].y + 22 <= row.height,
                           (rtl ? "right to left: " : "") + b.objectName + " at " + boxes[i].x + ", " + boxes[i].y)
            }
        }

        // --- Interaction ---

        function test_interaction_file_manager_row() {
            const win = open(9)
            tall(win)
            const row = part(win, "file_manager_row")
            compare(row.description, InteractionTexts.system_file_manager)
            verify(!part(win, "file_manager_reset"))
            compare(findChild(part(win, "clicking"), "file_manager_args"), null)
            calls(win)
            click(part(win, "choose_file_manager"))
            compare(calls(win), ["pick_file_manager"])
            win.settings.file_manager_name = "dolphin"
            tryVerify(() => part(win, "file_manager_reset") !== null)
            compare(row.description, "dolphin")
            click(part(win, "file_manager_reset"))
            compare(calls(win), ["file_manager_choice"])
        }

        function test_interaction_rows_report_their_changes() {
            const win = open(9)
            tall(win)
            calls(win)
            const fuzzy = part(win, "search_fuzzy")
            const before = win.settings.search_fuzzy
            mouseClick(fuzzy, 18, fuzzy.height / 2)
            compare(win.settings.search_fuzzy, !before)
            compare(calls(win), ["setting_changed"])
            const subfolders = part(win, "search_subfolders")
            win.settings.preload_depth = 0
            verify(!subfolders.interactive, "no search in subfolders without preloading")
            compare(subfolders.description, InteractionTexts.only_when_preloading)
            calls(win)
            click(part(win, "link_hotkey_picker"))
            // Without a shortcut there is nothing to remove.
            const remove = part(win, "remove_link_hotkey")
            verify(!remove.enabled)
            click(remove)
            compare(calls(win), ["link_hotkey_capture"])
            win.settings.link_hotkey_text = "Strg+Alt+L"
            click(remove)
            compare(calls(win), ["link_hotkey_remove"])
            win.settings.link_hotkey_status = "Kürzel drücken"
            compare(part(win, "dropping").first_line, "Kürzel drücken")
        }

        // The card row of a key: the item that draws the row's control.
        function card_row(root, key) {
            const children = root.children || []
            for (let i = 0; i < children.length; ++i) {
                const child = children[i]
                if (child.key === key && child.control !== undefined) return child
                const found = card_row(child, key)
                if (found) return found
            }
            return null
        }

        function test_interaction_typed_rows_follow_what_the_window_writes() {
            const win = open(9, model => model.file_manager_name = "dolphin")
            tall(win)
            for (const [rows, key, typed, kept] of [
                [win.settings.one_click_rows, "open_item_with_one_click_extensions", ".pdf; md", "pdf, md"],
                [win.settings.file_manager_rows, "file_manager_args", " %1 ", "%1"]]) {
                const row = card_row(part(win, "clicking"), key)
                verify(row, "no row " + key)
                const input = findChild(row.control, "input")
                input.forceActiveFocus()
                input.selectAll()
                for (const c of typed) keyClick(c)
                compare(row.text, typed)
                calls(win)
                keyClick(Qt.Key_Return)
                compare(calls(win), ["setting_changed"])
                SettingsWindowFixture.set_row_text(rows, key, kept)
                compare(input.text, kept, key)
            }
        }

        // --- About ---

        function test_about_links() {
            const win = open(11)
            calls(win)
            click(part(win, "whats_new"))
            click(part(win, "help"))
            click(part(win, "support_mail"))
            compare(calls(win), ["show_whats_new", "show_help", "write_support_mail"])
            compare(part(win, "support_mail").text, "hilfe@korvelin.de")
            const x = name => part(win, name).mapToItem(null, 0, 0).x
            verify(x("whats_new") < x("support_mail"))
            Look.right_to_left = true
            tryVerify(() => x("whats_new") > x("support_mail"), 1000, "the support address comes first from the left")
            compare(part(win, "version").text, "Version 3.2.8")
        }

        function test_a_long_support_address_takes_a_line_under_the_other_links() {
            const win = open(11, model => model.support_address = "unterstuetzung.fuer.alle.nutzer@korvelin.example.org")
            const page = page_of(win)
            const box = name => part(win, name).mapToItem(page, 0, 0)
            win.width = win.minimumWidth
            tryVerify(() => win.contentItem.width === win.minimumWidth)
            tryVerify(() => box("support_mail").y > box("help").y, 1000, "under the other links")
            const mail = box("support_mail")
            verify(mail.x >= 0 && mail.x + part(win, "support_mail").width <= page.width,
                   "the address at " + mail.x + " + " + part(win, "support_mail").width + " of " + page.width)
            compare(part(win, "support_mail").text, win.settings.support_address)
        }

        // --- pictures ---

        function test_pictures_data() {
            return [
                { tag: "settings_interaction_light", page: 9, mode: 1 },
                { tag: "settings_interaction_dark", page: 9, mode: 2 },
                { tag: "settings_advanced_light", page: 10, mode: 1 },
                { tag: "settings_advanced_dark", page: 10, mode: 2 },
                { tag: "settings_about_light", page: 11, mode: 1 },
                { tag: "settings_about_dark", page: 11, mode: 2 },
            ]
        }
        function test_pictures(data) {
            Look.colour_scheme_mode = data.mode
            Look.reduce_motion = true
            const win = open(data.page, model => {
                model.preload_depth = 2
                model.file_manager_name = data.page === 9 ? "dolphin" : ""
                model.config_file_result = data.page === 10 ? "Exportiert nach ~/Korvelin-Einstellungen.toml" : ""
            })
            const page = page_of(win)
            win.height = Math.max(640, page.implicitHeight + 40)
            tryVerify(() => win.contentItem.height === win.height)
            const area = part(win, "page_area")
            grabImage(area).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
