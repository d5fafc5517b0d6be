import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The pages about the menu itself: Position and size with its conditional rows, Content,
// Header and footer, Opening and closing. Each is shown on a model that holds the defaults, as
// the logic writes them; the logic's own answers (read-back, dependent values) are played by
// the test, which sets the model's values itself.
Item {
    id: stage
    width: 640
    height: 1400

    Component { id: positionPage; PositionSizePage {} }
    Component { id: contentPage; ContentPage {} }
    Component { id: headerFooterPage; HeaderFooterPage {} }
    Component { id: openClosePage; OpenClosePage {} }

    // The page area's backdrop, for the pictures.
    Rectangle {
        id: backdrop
        width: 600
        height: 10
        color: Look.dark ? "#1e1e1e" : "#f5f5f7"
    }

    TestCase {
        name: "SettingsMenuPages"
        when: windowShown

        function open(component, prepare) {
            const model = SettingsWindowFixture.model()
            SettingsWindowFixture.show_defaults(model)
            if (prepare) prepare(model)
            const page = createTemporaryObject(component, backdrop, { settings: model, x: 16, y: 12, width: 568 })
            backdrop.height = Qt.binding(() => page.implicitHeight + 24)
            page.height = Qt.binding(() => page.implicitHeight)
            waitForRendering(page)
            return page
        }
        function part(page, name) { return findChild(page, name) }
        function calls(page) { return SettingsWindowFixture.take_calls(page.settings) }
        // A content or header row's widget (toggle, choice or text field).
        function row_widget(page, name) { return part(part(page, name), "by_kind").control }
        function click_toggle(toggle) { mouseClick(findChild(toggle, "box"), 7, 7) }
        function number_keys(item, found) {
            if (item.key !== undefined && item.minimum !== undefined && item.step !== undefined) found.push(item.key)
            for (let i = 0; i < item.children.length; ++i) number_keys(item.children[i], found)
            return found
        }

        function cleanup() {
            Look.colour_scheme_mode = 0
            Look.reduce_motion = false
            PolicyLocks.locked_keys = ""
            UiContext.language = 0
        }

        // --- Position and size ---

        function test_position_defaults_and_the_mouse_position_rule() {
            const page = open(positionPage)
            const at_mouse = part(page, "at_mouse_row")
            const moved = part(page, "when_moved_row")
            verify(!at_mouse.checked)
            compare(part(page, "direction_row").selected_index, 1)
            compare(findChild(part(page, "direction_row"), "dropdown").current_text, "Nach rechts")
            verify(moved.enabled)
            compare(moved.description, "Aus: ein verschobenes Menü öffnet Untermenüs zur Seite mit mehr Platz")
            verify(part(page, "gap_slot").item !== null)
            verify(part(page, "offset_slot").item === null)

            click_toggle(at_mouse)
            verify(page.settings.appear_at_mouse_location)
            compare(calls(page), ["setting_changed"])
            verify(!moved.enabled)
            compare(moved.description, "Gilt nicht, solange das Menü an der Mausposition öffnet")
            click_toggle(moved)
            verify(!page.settings.open_direction_when_moved, "a disabled row cannot be flipped")
            compare(calls(page), [])
            click_toggle(at_mouse)
            verify(moved.enabled)
        }

        function test_overlapping_submenus_swap_the_gap_for_the_offset() {
            const page = open(positionPage)
            const overlapping = part(page, "overlapping_row")
            const gap_y = part(page, "gap_slot").y
            const position = part(page, "position_section")
            const position_height = position.implicitHeight
            click_toggle(overlapping)
            verify(page.settings.overlapping_submenus)
            compare(calls(page), ["setting_changed"])
            const offset = part(page, "offset_slot").item
            verify(offset !== null)
            verify(part(page, "gap_slot").item === null)
            tryCompare(part(page, "offset_slot"), "y", gap_y, 5000, "the offset takes the gap's place")
            compare([offset.minimum, offset.maximum, offset.step, offset.unit], [20, 300, 10, " px"])
            compare(offset.value, 150)
            tryCompare(position, "implicitHeight", position_height, 5000, "the dropped gap row takes no room")
            click_toggle(overlapping)
            verify(part(page, "offset_slot").item === null)
            const gap = part(page, "gap_slot").item
            compare([gap.minimum, gap.maximum, gap.step, gap.value], [0, 20, 1, page.settings.submenu_gap_pixels])
            tryCompare(position, "implicitHeight", position_height, 5000, "the dropped offset row takes no room")
        }

        function test_choosing_a_direction_stores_it_before_reporting() {
            const page = open(positionPage)
            const dropdown = findChild(part(page, "direction_row"), "dropdown")
            dropdown.choose(0)
            compare(page.settings.open_direction, 0)
            compare(calls(page), ["setting_changed"])
        }

        function test_size_rows_follow_icons_only_fit_names_and_touch() {
            const page = open(positionPage, model => model.width_fit_names = false)
            const width_row = part(page, "width_row")
            const fit = part(page, "fit_names_row")
            const size = part(page, "size_section")
            const size_height = size.implicitHeight
            compare(width_row.note, "So breit ist jede Spalte, wächst mit der Größe")
            verify(part(page, "min_width_slot").item === null)
            click_toggle(fit)
            verify(page.settings.width_fit_names)
            compare(width_row.note, "So breit wird eine Spalte höchstens, wächst mit der Größe")
            const slot = part(page, "min_width_slot")
            verify(slot.item !== null)
            tryCompare(slot, "y", fit.y + fit.height, 5000, "the minimum width follows the toggle")
            page.settings.icon_only = true
            verify(slot.item === null, "no minimum width with icons only")
            tryCompare(size, "implicitHeight", size_height, 5000, "the dropped minimum width takes no room")
            compare(width_row.note, "Bestimmt, wie viele Symbole nebeneinander passen")
            compare(fit.description, "Wirkt nicht bei „Nur Symbole“ unter Kopf und Fuß")
            verify(!fit.enabled)
            page.settings.touchscreen = true
            compare(part(page, "row_height_row").note, "Gilt hier nicht: Touchscreen erkannt")
        }

        // Every number row's range is the read-back's clamp; the touch row height has none.
        function test_number_rows_and_their_ranges() {
            const page = open(positionPage, model => model.overlapping_submenus = false)
            compare(number_keys(page, []), ["submenu_gap_pixels", "size_percent", "icon_size_percent",
                "row_height_percent", "height_max_percent", "height_min_percent", "columns_max", "width_max_percent",
                "width_min_percent"])
            const ranges = [["size_row", 50, 250, 5, " %"], ["icon_size_row", 50, 200, 5, " %"],
                ["row_height_row", 70, 200, 5, " %"], ["height_max_row", 20, 100, 5, " %"],
                ["height_min_row", 0, 100, 5, " %"], ["columns_row", 1, 6, 1, ""], ["width_row", 50, 300, 5, " %"]]
            for (const [name, low, high, step, unit] of ranges) {
                const row = part(page, name)
                compare([row.minimum, row.maximum, row.step, row.unit], [low, high, step, unit], name)
            }
        }

        function test_a_number_row_by_keyboard_stores_and_reports() {
            const page = open(positionPage)
            const slider = findChild(part(page, "size_row"), "slider")
            const keys = findChild(slider, "keys")
            keys.forceActiveFocus()
            keyClick(Qt.Key_Right)
            compare(page.settings.size_percent, 105)
            verify(calls(page).indexOf("setting_changed") >= 0)
        }

        function test_section_resets_go_out_with_their_numbers() {
            const page = open(positionPage, model => model.section_states = [0, 0, 0, 0, 0, 0, 0, 0, 1, 2])
            for (const [name, number] of [["position_section", 8], ["size_section", 9]]) {
                const button = findChild(part(page, name), "reset_button")
                verify(button !== null, name)
                mouseClick(button)
                compare(calls(page), ["section_reset " + number])
            }
        }

        // --- Content ---

        function test_content_rows_with_the_defaults() {
            const page = open(contentPage)
            const expected = [
                ["sort", "Sortierung", "Ordner zuerst, nach Name"], ["manual_order", "Einträge durch Ziehen anordnen", true],
                ["order_in_menu_folder", "Eigene Reihenfolge im Menüordner speichern", false],
                ["link_icons_in_menu_folder", "Linksymbole im Menüordner speichern", true],
                ["hidden_files", "Versteckte Dateien", "Wie im System"], ["hide_file_extensions", "Dateiendungen ausblenden", false],
                ["separators", "Trennlinien aus Namen mit ---", "--- (3)"], ["show_link_overlay", "Verknüpfungspfeil", true],
                ["show_item_tooltips", "Kurzinfo zu Einträgen", true], ["show_thumbnails", "Vorschaubilder", false],
                ["resolve_links", "Verknüpfungen zu Ordnern als Untermenü", true],
                ["generate_shortcuts_to_drives", "Laufwerke im Hauptmenü", false], ["search_pattern", "Nur diese Dateitypen", ""],
                ["only_folders", "Nur Ordner zeigen", false], ["exclude", "Ausblenden", ""], ["hide_gitignored", ".gitignore beachten", false]]
            let last_y = -1
            for (const [key, label, value] of expected) {
                const row = part(page, "content_row_" + key)
                verify(row !== null, key)
                verify(row.y > last_y, key + " below the one before")
                last_y = row.y
                const widget = row_widget(page, "content_row_" + key)
                compare(widget.label, label, key)
                if (typeof value === "boolean") compare(widget.checked, value, key)
                else if (row.kind === 1) compare(findChild(widget, "dropdown").current_text, value, key)
                else compare(widget.text, value, key)
            }
            compare(row_widget(page, "content_row_search_pattern").placeholder, "z. B. *.app | *.pdf – leer = alle")
            compare(row_widget(page, "content_row_exclude").placeholder, "z. B. ~* | *.tmp | ~/Desktop/Alt")
            compare(row_widget(page, "content_row_separators").description,
                    "Einträge, deren Name mit so vielen Bindestrichen beginnt, erscheinen als Linie")
            const order = row_widget(page, "content_row_order_in_menu_folder")
            verify(order.enabled)
            compare(order.description, "Liegt der Menüordner in einer Cloud, gilt die Reihenfolge so auf allen Rechnern")
        }

        function test_the_order_row_needs_arranging_by_dragging() {
            const page = open(contentPage)
            const manual = row_widget(page, "content_row_manual_order")
            click_toggle(manual)
            compare(calls(page), ["setting_changed"])
            // The logic answers with the new copy of the setting.
            page.settings.manual_order = false
            const order = row_widget(page, "content_row_order_in_menu_folder")
            verify(!order.enabled)
            compare(order.description, "Nur mit „Einträge durch Ziehen anordnen“")
            click_toggle(order)
            compare(calls(page), [], "the disabled row stays")
            page.settings.manual_order = true
            verify(order.enabled)
        }

        // A flip stores the row's value alone; a typed pattern stays in its field, checked as it
        // is typed, until Return hands it over.
        function test_rows_store_flips_at_once_and_texts_on_return() {
            const page = open(contentPage)
            const exclude = row_widget(page, "content_row_exclude")
            const input = findChild(exclude, "input")
            mouseClick(input)
            keyClick("r"); keyClick("e"); keyClick(":"); keyClick("(")
            keyClick("a"); keyClick("|"); keyClick("b")
            compare(exclude.error, "Regulärer Ausdruck fehlerhaft: missing ): (a|b")
            compare(part(page, "content_row_exclude").model.text, "", "typing stores nothing")
            compare(calls(page), [])
            // A change elsewhere does not take the typed pattern with it.
            page.settings.setting_changed()
            compare(part(page, "content_row_exclude").model.text, "")
            calls(page)
            keyClick(")")
            compare(exclude.error, "", "a | inside an expression does not split it")
            keyClick(Qt.Key_Return)
            compare(part(page, "content_row_exclude").model.text, "re:(a|b)")
            compare(calls(page), ["setting_changed"])

            const thumbnails = part(page, "content_row_show_thumbnails")
            click_toggle(row_widget(page, "content_row_show_thumbnails"))
            compare([thumbnails.model.key, thumbnails.model.checked, thumbnails.model.id, thumbnails.model.kind],
                    ["show_thumbnails", true, 8, 0])
            compare(part(page, "content_row_show_item_tooltips").model.checked, true, "its neighbour unchanged")
            compare(calls(page), ["setting_changed"])
        }

        function test_pattern_notes_data() {
            return [
                { tag: "plain patterns", text: "*.tmp | ~/Desktop/(Alt", error: "" },
                { tag: "unclosed group", text: "*.tmp | re:(abc", error: "Regulärer Ausdruck fehlerhaft: missing ): (abc" },
                { tag: "the first failing expression", text: "re:a[;re:(b", error: "Regulärer Ausdruck fehlerhaft: missing ]: [" },
                { tag: "not the engine's syntax", text: "re:(?=x)", error: "Regulärer Ausdruck fehlerhaft: invalid perl operator: (?=" },
            ]
        }
        function test_pattern_notes(data) {
            const page = open(contentPage)
            const row = part(page, "content_row_search_pattern")
            row.model.text = data.text
            compare(row_widget(page, "content_row_search_pattern").error, data.error)
        }

        function test_a_choice_row_stores_its_option() {
            const page = open(contentPage)
            findChild(row_widget(page, "content_row_separators"), "dropdown").choose(3)
            const row = part(page, "content_row_separators")
            compare([row.model.choice, row.model.id], [3, 15])
            compare(calls(page), ["setting_changed"])
        }

        // --- Header and footer ---

        function test_header_rows_follow_title_search_and_tray() {
            const page = open(headerFooterPage, model => {
                model.menu_folder_path_text = "~/Menü"
                model.show_tray_icon = true
                model.tray_host_present = true
            })
            const visible_rows = () => {
                let n = 0
                for (const key of ["show_directory_title", "title_mode", "root_name", "open_dir_with_title_double_click",
                                   "show_search_bar", "search_bar_position", "show_count_of_elements_below", "icon_only",
                                   "show_function_key_more", "show_function_key_open_folder", "show_function_key_feedback",
                                   "function_keys_position"])
                    if (part(page, "header_footer_row_" + key).height > 0) ++n
                return n
            }
            compare(visible_rows(), 12)
            const name = row_widget(page, "header_footer_row_root_name")
            compare(name.placeholder, "~/Menü")
            verify(!name.enabled, "no name for the path title")
            compare(findChild(row_widget(page, "header_footer_row_title_mode"), "dropdown").model,
                    ["Pfad", "Ordnername", "Eigener Name"])
            compare(findChild(row_widget(page, "header_footer_row_function_keys_position"), "dropdown").model,
                    ["Oben", "Unten", "Automatisch"])
            page.settings.title_mode = 2
            verify(name.enabled)
            verify(row_widget(page, "header_footer_row_show_function_key_more").enabled)
            page.settings.tray_host_present = false
            verify(!row_widget(page, "header_footer_row_show_function_key_more").enabled)

            click_toggle(row_widget(page, "header_footer_row_show_directory_title"))
            compare(calls(page), ["setting_changed"])
            page.settings.show_directory_title = false
            compare(visible_rows(), 9)
            compare(part(page, "header_footer_row_title_mode").height, 0)
            page.settings.show_search_bar = false
            compare(visible_rows(), 8)
            verify(row_widget(page, "header_footer_row_search_bar_position") === null)
        }

        function test_icons_only_changes_its_row_alone() {
            const page = open(headerFooterPage)
            const before = []
            const rows = ["show_directory_title", "show_search_bar", "icon_only", "show_function_key_more"]
            for (const key of rows) before.push(part(page, "header_footer_row_" + key).model.checked)
            click_toggle(row_widget(page, "header_footer_row_icon_only"))
            compare(calls(page), ["setting_changed"])
            for (let i = 0; i < rows.length; ++i)
                compare(part(page, "header_footer_row_" + rows[i]).model.checked, rows[i] === "icon_only" ? !before[i] : before[i], rows[i])
        }

        // --- Opening and closing ---

        function test_timings_and_closing_switches() {
            const page = open(openClosePage)
            const open_delay = part(page, "open_delay_row")
            const close_delay = part(page, "close_delay_row")
            compare([open_delay.minimum, open_delay.maximum, open_delay.step, open_delay.unit], [0, 1000, 10, " ms"])
            compare([close_delay.minimum, close_delay.maximum, close_delay.step, close_delay.unit], [100, 5000, 100, " ms"])
            compare(part(page, "closing_row_reopen_after_close").height, 0, "the reopen row is never shown")
            for (const key of ["close_on_focus_lost", "close_after_open", "pin_on_open"])
                verify(part(page, "closing_row_" + key).height >= 22, key)
            compare(row_widget(page, "closing_row_pin_on_open").label, "Beim Öffnen anheften")
            const reopen = part(page, "closing_row_reopen_after_close").model.checked
            click_toggle(row_widget(page, "closing_row_pin_on_open"))
            compare(calls(page), ["setting_changed"])
            verify(part(page, "closing_row_pin_on_open").model.checked)
            compare(part(page, "closing_row_reopen_after_close").model.checked, reopen)
        }

        // --- the same on every page ---

        function test_the_pages_follow_the_language() {
            const position = open(positionPage)
            const content = open(contentPage)
            UiContext.language = 5
            compare(findChild(part(position, "position_section"), "title").text, "Position")
            compare(part(position, "at_mouse_row").label, "Open at the mouse position")
            compare(findChild(part(position, "direction_row"), "dropdown").current_text, "To the right")
            compare(row_widget(content, "content_row_sort").label, "Sorting")
            compare(findChild(row_widget(content, "content_row_sort"), "dropdown").current_text, "Folders first, by name")
            compare(row_widget(content, "content_row_exclude").placeholder, "e.g. ~* | *.tmp | ~/Desktop/Old")
        }

        function test_pinned_rows_take_no_keys() {
            const page = open(positionPage)
            PolicyLocks.locked_keys = " appear_at_mouse_location "
            const at_mouse = part(page, "at_mouse_row")
            verify(at_mouse.blocked)
            const keys = findChild(at_mouse, "keys")
            keys.forceActiveFocus()
            keyClick(Qt.Key_Space)
            click_toggle(at_mouse)
            verify(!page.settings.appear_at_mouse_location)
            compare(calls(page), [])
        }

        function test_pictures_data() {
            return [
                { tag: "settings_position_page_light", mode: 1, page: positionPage },
                { tag: "settings_position_page_dark", mode: 2, page: positionPage },
                { tag: "settings_content_page_light", mode: 1, page: contentPage },
                { tag: "settings_content_page_dark", mode: 2, page: contentPage },
                { tag: "settings_header_footer_page_light", mode: 1, page: headerFooterPage },
                { tag: "settings_header_footer_page_dark", mode: 2, page: headerFooterPage },
                { tag: "settings_open_close_page_light", mode: 1, page: openClosePage },
                { tag: "settings_open_close_page_dark", mode: 2, page: openClosePage },
            ]
        }
        // Each page as it opens, a section changed so that its reset shows.
        function test_pictures(data) {
            Look.colour_scheme_mode = data.mode
            Look.reduce_motion = true
            open(data.page, model => {
                model.section_states = [0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 2, 0, 1]
                model.menu_folder_path_text = "~/Menü"
            })
            const image = grabImage(backdrop)
            image.save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
