import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The Folder rules page with its editor's shell: the list, the remove question, the head with
// its tabs and the separate menu's tab. The logic's answers are played by the test, which
// writes the model's values as the logic does after each callback.
Item {
    id: stage
    width: 640
    height: 1200

    Component { id: rulesPage; SettingsFolderRulesPage {} }

    // The page area's backdrop, for the pictures.
    Rectangle {
        id: backdrop
        width: 600
        height: 10
        color: Look.dark ? "#1e1e1e" : "#f5f5f7"
    }

    TestCase {
        name: "SettingsFolderRules"
        when: windowShown

        function folder_rows(count) {
            const names = ["Projekte", "Rechnungen", "Fotos", "Musik", "Vorlagen", "Archiv", "Bücher", "Spiele",
                           "Notizen", "Papiere", "Belege", "Reisen"]
            const rows = []
            for (let i = 0; i < count; ++i)
                rows.push({ title: names[i], detail: "~/" + names[i] + " · Dokumente · Nach Datum", icon_loaded: false })
            return rows
        }
        // Two folders, the second one a separate menu, selected on the Menu tab.
        function menu_state(model) {
            model.rule_folders = folder_rows(2)
            model.other_root_rows = [{ title: "Rechnungen", folder_name: "Rechnungen", icon_loaded: false }]
            model.selected_rule_folder = 1
            model.separate_menu = true
            model.rules_menu_index = 0
            model.menu_name = ""
            model.menu_hotkey_text = "Strg+Alt+R"
        }
        function open(prepare) {
            const model = SettingsWindowFixture.model()
            SettingsWindowFixture.show_defaults(model)
            if (prepare) prepare(model)
            const page = createTemporaryObject(rulesPage, backdrop, { settings: model, x: 16, y: 12, width: 568 })
            backdrop.height = Qt.binding(() => page.implicitHeight + 24)
            page.height = Qt.binding(() => page.implicitHeight)
            waitForRendering(page)
            return page
        }
        function part(page, name) { return findChild(page, name) }
        function calls(page) { return SettingsWindowFixture.take_calls(page.settings) }
        function click_toggle(toggle) { mouseClick(findChild(toggle, "box"), 7, 7) }
        function editor_parts(page) {
            const names = ["remove_confirm", "head", "menu_tab", "filter_section", "appearance_section", "search_section",
                           "names_section", "override_editor", "custom_order_section"]
            const editor = part(page, "rules_editor_place").item
            const shown = []
            for (const name of names) {
                const place = findChild(editor, name + "_part")
                if (place.item !== null) shown.push(name)
            }
            return shown
        }

        function cleanup() {
            Look.colour_scheme_mode = 0
            Look.reduce_motion = false
            PolicyLocks.locked_keys = ""
            UiContext.language = 0
        }

        function test_an_empty_list_shows_no_editor_and_offers_the_programs_menu() {
            const page = open()
            compare(part(page, "empty_text").text, "Kein Ordner mit eigenen Regeln")
            verify(part(page, "empty_text").visible)
            compare(part(page, "rules_editor_place").item, null)
            compare(part(page, "extra_button").text, "Programme-Menü hinzufügen")
            mouseClick(part(page, "extra_button"))
            mouseClick(part(page, "add_button"))
            compare(calls(page), ["add_programs_menu", "pick_rules_folder"])
            page.settings.any_menu_apps = true
            tryVerify(() => part(page, "extra_button") === null, 5000, "no link once a programs menu exists")
        }

        function test_choosing_a_row_ends_the_question_and_opens_the_folder() {
            const page = open(model => {
                model.rule_folders = folder_rows(3)
                model.confirm_remove = true
                model.selected_rule_folder = 0
            })
            compare(editor_parts(page), ["remove_confirm"])
            const list = part(page, "rule_folders")
            list.choose_row(2, false)
            verify(!page.settings.confirm_remove)
            compare(page.settings.selected_rule_folder, 2)
            compare(calls(page), ["folder_rules_opened 2"])
            compare(editor_parts(page), ["head"], "a plain folder's Menu tab shows only the head")
        }

        // The list's remove only asks; the answer's buttons decide.
        function test_remove_asks_first_and_cancel_keeps_everything() {
            const page = open(model => {
                model.rule_folders = folder_rows(3)
                model.selected_rule_folder = 1
                model.rules_tab = 3
                model.override_rows = [{ title: "a.txt", detail: "~/a.txt" }]
                model.selected_override = 0
            })
            mouseClick(part(page, "remove_button"))
            verify(page.settings.confirm_remove)
            compare(calls(page), [])
            compare(editor_parts(page), ["remove_confirm"], "the question stands alone, whatever the tab")
            const confirm = part(page, "rules_remove_confirm")
            compare(findChild(confirm, "title").text, "Alle Regeln für „\u2068Rechnungen\u2069“ entfernen?")
            compare(findChild(part(confirm, "question_row"), "label_row").label, "~/Rechnungen · Dokumente · Nach Datum")
            mouseClick(part(confirm, "keep_rules"))
            verify(!page.settings.confirm_remove)
            compare(calls(page), [])
            compare(page.settings.rules_tab, 3)
            compare(editor_parts(page), ["head", "names_section", "override_editor"])

            mouseClick(part(page, "remove_button"))
            mouseClick(part(part(page, "rules_remove_confirm"), "remove_rules"))
            verify(!page.settings.confirm_remove)
            compare(calls(page), ["remove_folder_rules 1"])
        }

        function test_parts_by_tab_data() {
            return [
                { tag: "menu, plain folder", tab: 0, menu: false, index: -1, order: false, override: -1, parts: ["head"] },
                { tag: "menu, separate menu", tab: 0, menu: true, index: 0, order: false, override: -1, parts: ["head", "menu_tab"] },
                { tag: "menu, menu not yet known", tab: 0, menu: true, index: -1, order: false, override: -1, parts: ["head"] },
                { tag: "menu, index past the menus", tab: 0, menu: true, index: 1, order: false, override: -1, parts: ["head"] },
                { tag: "content", tab: 1, menu: true, index: 0, order: true, override: 0, parts: ["head", "filter_section", "search_section"] },
                { tag: "appearance", tab: 2, menu: false, index: -1, order: false, override: -1, parts: ["head", "appearance_section"] },
                { tag: "appearance, custom order", tab: 2, menu: false, index: -1, order: true, override: -1,
                  parts: ["head", "appearance_section", "custom_order_section"] },
                { tag: "names", tab: 3, menu: false, index: -1, order: false, override: -1, parts: ["head", "names_section"] },
                { tag: "names, override chosen", tab: 3, menu: false, index: -1, order: false, override: 1,
                  parts: ["head", "names_section", "override_editor"] },
                { tag: "names, override past the rows", tab: 3, menu: false, index: -1, order: false, override: 2,
                  parts: ["head", "names_section"] },
            ]
        }
        // The parts that exist, in their order, stacked 10 px apart with nothing for an absent one.
        function test_parts_by_tab(data) {
            const page = open(model => {
                model.rule_folders = folder_rows(2)
                model.other_root_rows = [{ title: "Rechnungen", folder_name: "Rechnungen", icon_loaded: false }]
                model.selected_rule_folder = 0
                model.rules_tab = data.tab
                model.separate_menu = data.menu
                model.rules_menu_index = data.index
                model.custom_order_present = data.order
                model.override_rows = [{ title: "a.txt", detail: "~/a.txt" }, { title: "b.txt", detail: "~/b.txt" }]
                model.selected_override = data.override
            })
            compare(editor_parts(page), data.parts)
            const editor = part(page, "rules_editor_place").item
            let height = 0
            let y = 0
            for (const name of data.parts) {
                const place = findChild(editor, name + "_part")
                compare(place.y, y, name + " 10 px below the part before")
                compare(place.width, editor.width, name + " as wide as the editor")
                y += place.height + 10
                height += place.item.implicitHeight
            }
            compare(editor.implicitHeight, height + 10 * (data.parts.length - 1))
        }

        function test_the_head_names_the_folder_and_switches_tabs() {
            const page = open(model => {
                model.rule_folders = folder_rows(2)
                model.selected_rule_folder = 1
                model.separate_menu = true
            })
            const head = part(page, "rules_editor_head")
            const note = part(head, "head_note")
            compare(findChild(part(head, "head"), "title").text, "Regeln für „\u2068Rechnungen\u2069“")
            compare(part(head, "rules_tabs").title, "Regeln für „\u2068Rechnungen\u2069“")
            compare([note.published_key, note.note_text], ["other_roots", "Dieser Ordner öffnet sich auch als eigenes Menü."])
            verify(part(head, "separate_menu_section").item !== null)
            for (const [tab, key] of [[3, "entry_override"], [1, "folder_filter"], [2, "folder_filter"], [0, "other_roots"]]) {
                mouseClick(part(head, "tab_" + tab))
                compare(page.settings.rules_tab, tab)
                // The column places the tab's new sections at its next polish.
                waitForRendering(page)
                compare(note.published_key, key)
                compare(note.note_text, tab === 0 ? "Dieser Ordner öffnet sich auch als eigenes Menü." : "", "tab " + tab)
                compare(part(head, "separate_menu_section").item !== null, tab === 0, "the switch only on the Menu tab")
            }
            page.settings.separate_menu = false
            compare(note.note_text, "")
            // The head edits only the tab: a pinned key never dims it.
            PolicyLocks.locked_keys = " other_roots folder_filter entry_override "
            compare(head.opacity, 1)
            mouseClick(part(head, "tab_2"))
            compare(page.settings.rules_tab, 2)
            compare(calls(page), [])
        }

        function test_the_separate_menu_switch_writes_then_reports() {
            const page = open(model => {
                model.rule_folders = folder_rows(2)
                model.selected_rule_folder = 0
            })
            const toggle = part(page, "separate_menu")
            click_toggle(toggle)
            verify(page.settings.separate_menu)
            compare(calls(page), ["separate_menu_toggled"])
            PolicyLocks.locked_keys = " other_roots "
            verify(toggle.blocked)
            click_toggle(toggle)
            const keys = findChild(toggle, "keys")
            keys.forceActiveFocus()
            keyClick(Qt.Key_Space)
            verify(page.settings.separate_menu)
            compare(calls(page), [], "a pinned switch takes neither pointer nor keys")
        }

        function test_the_menu_tab_edits_its_menu() {
            const page = open(menu_state)
            const tab = part(page, "rules_menu_tab")
            const name = part(tab, "menu_name")
            compare(name.placeholder, "Rechnungen")
            mouseClick(findChild(name, "input"))
            keyClick("B"); keyClick("e"); keyClick("l")
            compare(page.settings.menu_name, "Bel")
            compare(calls(page), [], "typing alone saves nothing")
            keyClick(Qt.Key_Return)
            compare(calls(page), ["menu_name_edited"])

            compare(findChild(part(tab, "menu_hotkey"), "text").text, "Strg+Alt+R")
            mouseClick(part(tab, "menu_hotkey"))
            mouseClick(part(tab, "menu_hotkey_remove"))
            mouseClick(part(tab, "menu_settings"))
            compare(calls(page), ["menu_hotkey_capture", "menu_hotkey_remove", "edit_menu_settings"])
            page.settings.menu_hotkey_text = ""
            compare(findChild(part(tab, "menu_hotkey"), "text").text, "Keins")
            verify(!part(tab, "menu_hotkey_remove").enabled, "nothing to remove without a shortcut")
            mouseClick(part(tab, "menu_hotkey_remove"))
            compare(calls(page), [])
            page.settings.menu_hotkey_capturing = true
            compare(findChild(part(tab, "menu_hotkey"), "text").text, "Kürzel drücken …")
            page.settings.captured_hotkey_text = "Strg+Alt+K öffnet schon ein Menü – anderes Kürzel wählen"
            compare(findChild(part(tab, "footer"), "first_line").text, page.settings.captured_hotkey_text)

            click_toggle(part(tab, "menu_tray_icon"))
            verify(page.settings.menu_tray_icon)
            compare(calls(page), ["menu_tray_icon_toggled"])
        }

        function test_the_custom_image_row_follows_the_icon_choice() {
            const page = open(menu_state)
            const tab = part(page, "rules_menu_tab")
            compare(part(tab, "menu_icon_chooser").item, null)
            findChild(part(tab, "menu_icon"), "dropdown").choose(2)
            compare(page.settings.menu_icon_kind, 2)
            compare(calls(page), ["menu_icon_chosen 2"])
            const chooser = part(tab, "menu_icon_chooser").item
            verify(chooser !== null)
            compare(findChild(chooser, "label_row").label, "PNG, SVG, JPEG")
            verify(!part(chooser, "preview").visible)
            compare(chooser.height, 26)
            mouseClick(part(chooser, "choose_menu_image"))
            compare(calls(page), ["pick_menu_icon"])
            // The logic's answer: the menu's square picture, loaded.
            page.settings.other_root_rows = [{ title: "Rechnungen", folder_name: "Rechnungen", icon_loaded: true, icon: PictureCheck.test_picture(32, 32) }]
            verify(part(chooser, "preview").visible)
            compare(chooser.height, 32)
            findChild(part(tab, "menu_icon"), "dropdown").choose(0)
            compare(part(tab, "menu_icon_chooser").item, null)
        }

        function test_a_pinned_menu_tab_refuses_pointer_and_keys() {
            const page = open(menu_state)
            PolicyLocks.locked_keys = " other_roots "
            const tab = part(page, "rules_menu_tab")
            compare(tab.opacity, 0.45)
            click_toggle(part(tab, "menu_tray_icon"))
            mouseClick(part(tab, "menu_settings"))
            mouseClick(part(tab, "menu_hotkey"))
            const keys = findChild(part(tab, "menu_tray_icon"), "keys")
            keys.forceActiveFocus()
            keyClick(Qt.Key_Space)
            const button_keys = findChild(part(tab, "menu_settings"), "keys")
            button_keys.forceActiveFocus()
            keyClick(Qt.Key_Space)
            verify(!page.settings.menu_tray_icon)
            compare(calls(page), [])
        }

        // The chosen row stays in sight, also when the logic chose it.
        function test_the_chosen_row_is_scrolled_into_view() {
            const page = open(model => model.rule_folders = folder_rows(12))
            const list = findChild(part(page, "rule_folders"), "list")
            page.settings.selected_rule_folder = 10
            compare(list.contentY, 11 * 22 - 4 * 22, "its bottom at the fourth row's")
            page.settings.selected_rule_folder = 3
            compare(list.contentY, 66)
            page.settings.selected_rule_folder = 4
            compare(list.contentY, 66, "a row in sight moves nothing")
            page.settings.selected_rule_folder = -1
            compare(list.contentY, 66)
            page.settings.selected_rule_folder = 0
            compare(list.contentY, 0)
        }

        function test_pictures_data() {
            return [
                { tag: "settings_folder_rules_list_light", mode: 1, state: "list" },
                { tag: "settings_folder_rules_list_dark", mode: 2, state: "list" },
                { tag: "settings_folder_rules_menu_light", mode: 1, state: "menu" },
                { tag: "settings_folder_rules_menu_dark", mode: 2, state: "menu" },
                { tag: "settings_folder_rules_remove_light", mode: 1, state: "remove" },
                { tag: "settings_folder_rules_remove_dark", mode: 2, state: "remove" },
            ]
        }
        function test_pictures(data) {
            Look.colour_scheme_mode = data.mode
            Look.reduce_motion = true
            open(model => {
                if (data.state === "list") {
                    model.rule_folders = folder_rows(3)
                    return
                }
                menu_state(model)
                model.menu_icon_kind = 2
                model.menu_tray_icon = true
                model.confirm_remove = data.state === "remove"
            })
            const image = grabImage(backdrop)
            image.save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
