import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The General and Folder pages on a model filled with the default configuration: what each
// control writes into the model and which callback it raises, by pointer and by keys; the
// parts that come and go; a pinned key locked for pointer, keys and screen readers alike;
// the wrapping of the end-side controls; and pictures light, dark, mirrored and pinned.
Item {
    id: stage
    width: 640
    height: 900

    Component {
        id: general_component
        Rectangle {
            property alias page: general
            property alias settings: general.settings
            width: 620
            height: general.implicitHeight + 24
            color: Look.dark ? "#1e1e1e" : "#f5f5f7"
            GeneralPage { id: general; x: 16; y: 12; width: parent.width - 32; settings: null }
        }
    }

    Component {
        id: folders_component
        Rectangle {
            property alias page: folders
            property alias settings: folders.settings
            width: 620
            height: folders.implicitHeight + 24
            color: Look.dark ? "#1e1e1e" : "#f5f5f7"
            FoldersPage { id: folders; x: 16; y: 12; width: parent.width - 32; settings: null }
        }
    }

    TestCase {
        name: "SettingsPages"
        when: windowShown

        function model_with(prepare) {
            const model = SettingsWindowFixture.model()
            SettingsWindowFixture.show_defaults(model)
            model.section_states = [0, 0, 0, 0]
            if (prepare) prepare(model)
            return model
        }
        function general(prepare) {
            return createTemporaryObject(general_component, stage, { settings: model_with(prepare) })
        }
        function folders(prepare) {
            return createTemporaryObject(folders_component, stage, { settings: model_with(prepare) })
        }
        function part(holder, name) { return findChild(holder, name) }
        function calls(holder) { return SettingsWindowFixture.take_calls(holder.settings) }
        function click(item) { mouseClick(item, item.width / 2, item.height / 2) }
        function key_on(item, key) {
            item.forceActiveFocus(Qt.TabFocusReason)
            keyClick(key)
        }
        function text_shown(holder, text) {
            const found = []
            const walk = item => {
                if (item.text === text && item.visible) found.push(item)
                for (let i = 0; i < item.children.length; ++i) walk(item.children[i])
            }
            walk(holder)
            return found.length > 0
        }

        // The check boxes of the switches shown in a section, top to bottom.
        function switch_boxes(section) {
            const boxes = []
            const walk = item => {
                if (item.objectName === "box" && item.visible && item.width === 14) boxes.push(item)
                for (let i = 0; i < item.children.length; ++i) walk(item.children[i])
            }
            walk(section)
            return boxes
        }

        function cleanup() {
            Look.colour_scheme_mode = 0
            Look.right_to_left = false
            Look.reduce_motion = false
            PolicyLocks.locked_keys = ""
            EditedMenu.editing_other_menu = false
        }

        // --- General page ---

        function test_start_at_login_by_pointer_and_keys() {
            const g = general()
            const toggle = part(g, "autostart")
            click(part(toggle, "box"))
            verify(g.settings.autostart_enabled)
            compare(calls(g), ["autostart_toggled"])
            key_on(part(toggle, "keys"), Qt.Key_Space)
            verify(!g.settings.autostart_enabled)
            compare(calls(g), ["autostart_toggled"])
            // The logic's answer reaches the switch; a failed change shows its message.
            g.settings.autostart_enabled = true
            verify(toggle.checked)
            g.settings.autostart_status = "Beim Anmelden starten ließ sich nicht ändern."
            verify(text_shown(part(g, "startup"), "Beim Anmelden starten ließ sich nicht ändern."))
        }

        function test_one_tray_switch_shows_and_writes_its_row() {
            const g = general()
            const rows = g.settings.tray_rows
            compare(rows.rowCount(), 3)
            const startup = part(g, "startup")
            verify(text_shown(startup, "Symbol im Infobereich anzeigen"))
            verify(!text_shown(startup, "Ohne Symbol öffnet sich das Menü nur über das Tastenkürzel. Die Einstellungen erreichst du dann über das Zahnrad im Menü."))
            const boxes = switch_boxes(startup)
            compare(boxes.length, 2, "the start-at-login switch and the tray switch")
            click(boxes[1])
            compare(calls(g), ["setting_changed"])
            const values = SettingsWindowFixture.row_values(rows)
            compare(values, ["show_tray_icon false", "show_in_taskbar true", "show_taskbar_label true"])
            g.settings.show_tray_icon = false
            verify(text_shown(startup, "Ohne Symbol öffnet sich das Menü nur über das Tastenkürzel. Die Einstellungen erreichst du dann über das Zahnrad im Menü."))
        }

        function test_the_app_icon_choice_and_its_chooser() {
            const g = general()
            verify(!part(g, "app_icon_chooser").item, "no chooser for the default icon")
            const choice = part(g, "app_icon_choice")
            choice.selected_index = 2
            choice.selected(2)
            compare(g.settings.app_icon_choice, 2)
            compare(calls(g), ["app_icon_chosen 2"])
            const chooser = part(g, "app_icon_chooser").item
            verify(chooser)
            click(part(chooser, "choose_image"))
            compare(calls(g), ["pick_app_icon"])
            verify(!part(chooser, "preview").visible)
            g.settings.app_icon_image = PictureCheck.test_picture(28, 280)
            g.settings.app_icon_loaded = true
            tryCompare(chooser, "implicitHeight", 284)
            g.settings.app_icon_choice = 0
            verify(!part(g, "app_icon_chooser").item)
        }

        function test_the_app_icon_footer_data() {
            return [
                { tag: "none", error: 0, line: "" },
                { tag: "not copied", error: 1, line: "Das Bild konnte nicht kopiert werden." },
                { tag: "not readable", error: 2, line: "Das Bild ließ sich nicht lesen." },
                { tag: "unknown", error: 3, line: "" },
            ]
        }
        function test_the_app_icon_footer(data) {
            const g = general(model => model.app_icon_error = data.error)
            compare(part(part(g, "app_icon"), "footer").first_line, data.line)
        }

        function test_hot_key_field_and_default_button() {
            const g = general(model => model.hotkey_text = "")
            const field = part(g, "hotkey_field")
            compare(field.shown_text, "Keins")
            click(field)
            key_on(part(field, "keys"), Qt.Key_Return)
            click(part(g, "hotkey_default"))
            compare(calls(g), ["hotkey_capture", "hotkey_capture", "hotkey_default"])
            g.settings.hotkey_capturing = true
            compare(field.shown_text, "Kürzel drücken …")
            g.settings.hotkey_status = "Strg+Q ist belegt – anderes Kürzel wählen"
            compare(part(part(g, "open_close"), "footer").first_line, "Strg+Q ist belegt – anderes Kürzel wählen")
        }

        function test_the_mouse_button_row() {
            const g = general(model => model.mouse_hotkey_text = "")
            const field = part(g, "mouse_field")
            compare(field.shown_text, "Keine")
            verify(!part(g, "mouse_remove").enabled)
            click(part(g, "mouse_remove"))
            click(field)
            compare(calls(g), ["mouse_button_capture"])
            g.settings.mouse_capturing = true
            compare(field.shown_text, "Maustaste drücken …")
            g.settings.mouse_hotkey_text = "Strg+Zurück"
            click(part(g, "mouse_remove"))
            compare(calls(g), ["mouse_button_remove"])
            g.settings.mouse_section_shown = false
            verify(!part(g, "mouse_section").item)
        }

        // A pinned key: dimmed, and neither the pointer, the keys nor a screen reader reach it;
        // the rest of the page stays usable.
        function test_a_pinned_hot_key_takes_no_input() {
            const g = general()
            PolicyLocks.locked_keys = " hotkey mouse_hotkey "
            const block = part(g, "hotkey_block")
            compare(block.opacity, 0.45)
            compare(part(g, "open_close").opacity, 1)
            const field = part(g, "hotkey_field")
            click(field)
            key_on(part(field, "keys"), Qt.Key_Space)
            key_on(part(part(g, "hotkey_default"), "keys"), Qt.Key_Return)
            click(part(g, "mouse_field"))
            compare(calls(g), [])
            verify(!part(field, "keys").activeFocusOnTab, "the field is left out of the tab chain")
            click(part(part(g, "autostart"), "box"))
            compare(calls(g), ["autostart_toggled"])
        }

        function test_the_language_choice() {
            const g = general()
            const choice = part(g, "language")
            compare(choice.model.length, 29)
            compare(choice.model[0], "Wie im System")
            compare(choice.model[28], "فارسی")
            choice.selected_index = 2
            choice.selected(2)
            compare(g.settings.language_index, 2)
            compare(calls(g), ["setting_changed"])
        }

        function test_reset_heads_carry_their_section_ids() {
            const g = general(model => model.section_states = [1, 2, 1, 0])
            const ids = [["startup", 0], ["app_icon", 1], ["open_close", 2]]
            for (const [name, id] of ids) {
                const head = part(part(g, name), "head")
                head.reset_clicked()
                compare(calls(g), ["section_reset " + id])
            }
            compare(part(part(g, "language_section"), "head").implicitHeight, 0, "the language section has no head")
        }

        function test_the_hot_key_block_wraps_when_narrow() {
            const g = general()
            const block = part(g, "hotkey_block")
            verify(!block.wrapped)
            compare(block.height, 26)
            g.width = 260
            g.page.width = 228
            verify(block.wrapped)
            compare(block.height, part(block, "label_row").implicitHeight + 28)
            compare(part(block, "group").x, block.width - 6 - block.group_width)
            Look.right_to_left = true
            compare(part(block, "group").x, 6)
        }

        // --- Folder page ---

        function folder_rows() {
            return [
                { title: "Projekte", detail: "~/Projekte · mit Unterordnern", icon: null, icon_loaded: false,
                  recursive: true, only_files: false, search_only: false },
                { title: "/", detail: "/ · nur Dateien · nur bei Suche", icon: null, icon_loaded: false,
                  recursive: false, only_files: true, search_only: true },
            ]
        }
        function filled_folders(prepare) {
            return folders(model => {
                model.menu_folder_name = "Menü"
                model.menu_folder_path_text = "~/Menü"
                model.extra_folder_rows = folder_rows()
                model.more_menu_folders_text = "Fotos, Musik"
                if (prepare) prepare(model)
            })
        }

        function test_the_menu_folder_box() {
            const f = filled_folders()
            compare(part(f, "menu_folder_name").text, "Menü")
            compare(part(f, "menu_folder_path").text, "~/Menü")
            verify(!part(part(f, "menu_folder_icon"), "image").visible, "the folder symbol without an icon")
            click(part(f, "change_menu_folder"))
            compare(calls(f), ["pick_menu_folder"])
            Look.right_to_left = true
            verify(part(f, "change_menu_folder").x < part(f, "menu_folder_icon").x)
        }

        function test_choosing_a_folder_shows_its_options() {
            const f = filled_folders(model => model.selected_rule_folder = 4)
            verify(!part(f, "extra_folder_options").item)
            const list = part(f, "extra_folders")
            const row = part(list, "row_1")
            mouseClick(row, 10, 11)
            compare(f.settings.selected_extra_folder, 1)
            compare(f.settings.selected_rule_folder, -1)
            verify(!f.settings.selected_extra_recursive)
            verify(f.settings.selected_extra_only_files)
            verify(f.settings.selected_extra_search_only)
            compare(calls(f), ["extra_folder_selected"])
            const options = part(f, "extra_folder_options").item
            verify(options)
            compare(part(options, "head").title, "Optionen für „\u2068/\u2069“")
            click(part(part(options, "extra_recursive"), "box"))
            verify(f.settings.selected_extra_recursive)
            compare(calls(f), ["extra_folder_options_changed"])
            // By keys: the list's arrows choose the other row, Space flips a toggle.
            key_on(part(list, "keys"), Qt.Key_Up)
            compare(f.settings.selected_extra_folder, 0)
            verify(f.settings.selected_extra_recursive)
            verify(!f.settings.selected_extra_only_files)
            compare(part(options, "head").title, "Optionen für „\u2068Projekte\u2069“")
            key_on(part(part(options, "extra_only_files"), "keys"), Qt.Key_Space)
            verify(f.settings.selected_extra_only_files)
            compare(calls(f), ["extra_folder_selected", "extra_folder_options_changed"])
            // Out of range: the options go.
            f.settings.selected_extra_folder = 2
            verify(!part(f, "extra_folder_options").item)
        }

        function test_the_list_buttons() {
            const f = filled_folders()
            const list = part(f, "extra_folders")
            mouseClick(part(list, "row_0"), 10, 11)
            calls(f)
            list.add_clicked()
            list.add_extra()
            list.remove(0)
            compare(calls(f), ["add_folder", "add_applications_folder", "remove_extra_folder 0"])
        }

        function test_more_menu_folders_and_the_rules_page() {
            const f = filled_folders()
            const block = part(f, "menus_block")
            compare(block.label, "Fotos, Musik")
            click(part(f, "folder_rules"))
            compare(f.settings.current_page, 7)
            compare(calls(f), [])
            f.settings.more_menu_folders_text = ""
            compare(block.label, "Keine weiteren Menüordner")
        }

        function test_the_file_manager_entry() {
            const f = filled_folders()
            const section = part(f, "file_manager_entry")
            const toggle = part(section, "file_manager_toggle")
            verify(toggle.checked)
            compare(toggle.description, "„Als Menüordner festlegen“ im Kontextmenü von Ordnern in Nautilus und Dolphin")
            key_on(part(toggle, "keys"), Qt.Key_Space)
            verify(!f.settings.file_manager_entry)
            compare(calls(f), ["setting_changed"])
            f.settings.section_states = [0, 0, 0, 1]
            part(section, "head").reset_clicked()
            compare(calls(f), ["section_reset 3"])
        }

        function test_a_pinned_folder_key_locks_only_its_section_data() {
            return [
                { tag: "root", key: "root", section: "menu_folder" },
                { tag: "extra_paths", key: "extra_paths", section: "additional_folders" },
                { tag: "other_roots", key: "other_roots", section: "more_menu_folders" },
            ]
        }
        function test_a_pinned_folder_key_locks_only_its_section(data) {
            const f = filled_folders()
            PolicyLocks.locked_keys = " " + data.key + " "
            for (const name of ["menu_folder", "additional_folders", "more_menu_folders"])
                compare(part(f, name).opacity, name === data.section ? 0.45 : 1, name)
            click(part(f, "change_menu_folder"))
            click(part(f, "folder_rules"))
            mouseClick(part(part(f, "extra_folders"), "row_0"), 10, 11)
            key_on(part(part(f, "change_menu_folder"), "keys"), Qt.Key_Space)
            const expected = { root: ["extra_folder_selected"],
                               extra_paths: ["pick_menu_folder", "pick_menu_folder"],
                               other_roots: ["pick_menu_folder", "extra_folder_selected", "pick_menu_folder"] }
            compare(calls(f), expected[data.key])
            compare(f.settings.current_page === 7, data.key !== "other_roots")
        }

        // --- pictures ---

        function test_pictures_data() {
            return [
                { tag: "settings_general_light", folders: false, mode: 1, rtl: false, pinned: "" },
                { tag: "settings_general_dark", folders: false, mode: 2, rtl: false, pinned: "" },
                { tag: "settings_general_right_to_left", folders: false, mode: 1, rtl: true, pinned: "" },
                { tag: "settings_general_pinned", folders: false, mode: 1, rtl: false, pinned: " hotkey " },
                { tag: "settings_folders_light", folders: true, mode: 1, rtl: false, pinned: "" },
                { tag: "settings_folders_dark", folders: true, mode: 2, rtl: false, pinned: "" },
                { tag: "settings_folders_right_to_left", folders: true, mode: 1, rtl: true, pinned: "" },
                { tag: "settings_folders_pinned", folders: true, mode: 1, rtl: false, pinned: " root " },
            ]
        }
        // The General page with a custom icon, a message and a reset offered; the Folder page
        // with an additional folder selected.
        function test_pictures(data) {
            Look.colour_scheme_mode = data.mode
            Look.right_to_left = data.rtl
            Look.reduce_motion = true
            const holder = data.folders
                ? filled_folders(model => {
                    model.selected_extra_folder = 0
                    model.selected_extra_recursive = true
                    model.section_states = [0, 0, 0, 1]
                    model.file_manager_entry = false
                })
                : general(model => {
                    model.section_states = [0, 1, 0, 0]
                    model.app_icon_choice = 2
                    model.app_icon_image = PictureCheck.test_picture(28, 28)
                    model.app_icon_loaded = true
                    model.hotkey_status = "Strg+Q ist belegt – anderes Kürzel wählen"
                    model.mouse_hotkey_text = "Strg+Zurück"
                })
            if (!data.folders) {
                click(switch_boxes(part(holder, "startup"))[1])
                holder.settings.show_tray_icon = false
            }
            PolicyLocks.locked_keys = data.pinned
            waitForRendering(holder)
            grabImage(holder).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
