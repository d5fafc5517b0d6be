import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The rules editor's sections, each on a model whose rule values the test writes as the
// logic's fill does; the logic's answers (refills) are played by the test.
Item {
    id: stage
    width: 640
    height: 900

    Component { id: filterSection; RulesFilterSection {} }
    Component { id: searchSection; RulesSearchSection {} }
    Component { id: appearanceSection; RulesAppearanceSection {} }
    Component { id: customOrderSection; RulesCustomOrderSection {} }
    Component { id: namesSection; RulesNamesSection {} }
    Component { id: overrideEditor; RulesEntryOverrideEditor {} }

    // The page area's backdrop, for the pictures.
    Rectangle {
        id: backdrop
        width: 600
        height: 10
        color: Look.dark ? "#1e1e1e" : "#f5f5f7"

        Column {
            id: column
            x: 16
            y: 12
            width: 568
            spacing: 10
        }
    }

    TestCase {
        name: "SettingsRulesSections"
        when: windowShown

        function model_with(prepare) {
            const model = SettingsWindowFixture.model()
            SettingsWindowFixture.show_defaults(model)
            if (prepare) prepare(model)
            return model
        }
        // The sections in the column, as the editor stacks them, on one model.
        function open_all(components, model, width) {
            const made = []
            for (const component of components)
                made.push(createTemporaryObject(component, column, { settings: model, width: width || 568 }))
            for (const section of made) section.height = Qt.binding(() => section.implicitHeight)
            backdrop.height = Qt.binding(() => column.implicitHeight + 24)
            waitForRendering(column)
            return made
        }
        function open(component, prepare, width) { return open_all([component], model_with(prepare), width)[0] }
        function part(item, name) { return findChild(item, name) }
        function calls(section) { return SettingsWindowFixture.take_calls(section.settings) }
        function type_text(text) { for (const c of text) keyClick(c) }
        function names_rows(count) {
            const rows = []
            for (let i = 0; i < count; ++i) rows.push({ title: "Eintrag " + (i + 1), detail: "~/Ablage/e" + (i + 1) + ".pdf" })
            return rows
        }

        function cleanup() {
            Look.colour_scheme_mode = 0
            Look.reduce_motion = false
            Look.right_to_left = false
            PolicyLocks.locked_keys = ""
            UiContext.language = 0
        }

        // --- filter ---

        function test_a_preset_goes_to_the_window_before_the_logic_hears_of_it() {
            const section = open(filterSection, model => model.filter_preset = 0)
            const row = part(section, "preset_row")
            compare(part(row, "dropdown").current_text, "Alle Dateien")
            part(row, "dropdown").choose(3)
            compare(section.settings.filter_preset, 3)
            compare(calls(section), ["filter_preset_chosen 3"])
            // The refill shows what was stored.
            section.settings.filter_preset = 5
            compare(row.selected_index, 5)
            compare(part(row, "dropdown").current_text, "Eigene Auswahl")
        }

        // A field keeps what is typed, checked while typed, and hands it over on Return or when
        // the focus leaves; the other field's half-typed text never goes with it.
        function test_pattern_fields_commit_their_own_text_only() {
            const section = open(filterSection, model => {
                model.filter_show_text = "*.pdf | *.txt"
                model.filter_hide_text = "Alt"
            })
            const show = part(section, "show_row")
            const hide = part(section, "hide_row")
            compare(show.text, "*.pdf | *.txt")
            mouseClick(part(hide, "input"))
            keyClick(Qt.Key_End)
            type_text(" | re:(a")
            compare(hide.error, "Regulärer Ausdruck fehlerhaft: missing ): (a")
            compare(section.settings.filter_hide_text, "Alt", "typing stores nothing")
            compare(calls(section), [])
            keyClick(")")
            compare(hide.error, "")

            // Clicking the other field commits this one (focus loss).
            mouseClick(part(show, "input"))
            compare(section.settings.filter_hide_text, "Alt | re:(a)")
            compare(calls(section), ["filter_patterns_edited"])
            keyClick(Qt.Key_End)
            type_text(" | *.md")
            section.settings.filter_hide_text = "Alt | re:(a)"
            keyClick(Qt.Key_Return)
            compare(section.settings.filter_show_text, "*.pdf | *.txt | *.md")
            compare(calls(section), ["filter_patterns_edited"])

            // Half-typed text in one field stays out of the other's commit.
            mouseClick(part(hide, "input"))
            calls(section)
            keyClick(Qt.Key_End)
            type_text(" | *.bak")
            section.settings.filter_show_text = "*.pdf"
            mouseClick(part(show, "input"))
            calls(section)
            keyClick(Qt.Key_End)
            type_text("x")
            section.settings.filter_hide_text = "Alt"
            keyClick(Qt.Key_Return)
            compare(section.settings.filter_show_text, "*.pdfx")
            compare(section.settings.filter_hide_text, "Alt", "the refilled hide text, not a half-typed one")
        }

        function test_the_check_splits_as_the_filter_does_data() {
            return [
                { tag: "plain patterns are never compiled", text: "*.tmp | Alt(", error: "" },
                { tag: "an expression runs across ; up to the next re:", text: "re:(a;b) ; *.md", error: "" },
                { tag: "only the first broken expression", text: "re:a[ ; re:(b", error: "Regulärer Ausdruck fehlerhaft: missing ]: [" },
                { tag: "separators only", text: " | ; | ", error: "" },
            ]
        }
        function test_the_check_splits_as_the_filter_does(data) {
            const section = open(filterSection, model => model.filter_show_text = data.text)
            compare(part(section, "show_row").error, data.error)
        }

        // A pinned rule locks the section for pointer, keys and screen readers alike.
        function test_a_pinned_filter_locks_the_whole_section() {
            const section = open(filterSection)
            PolicyLocks.locked_keys = " folder_filter "
            verify(section.blocked)
            compare(part(section, "section").opacity, 0.45)
            const dropdown = part(part(section, "preset_row"), "dropdown")
            mouseClick(dropdown)
            verify(!dropdown.open, "the pointer is refused")
            const keys = part(dropdown, "keys")
            keys.forceActiveFocus()
            verify(!keys.activeFocus, "no keyboard focus")
            keyClick(Qt.Key_Down)
            verify(!part(part(section, "show_row"), "input").enabled)
            compare(section.settings.filter_preset, 0)
            compare(calls(section), [])
        }

        // --- search and appearance ---

        function test_search_and_appearance_choices_report_their_index_data() {
            return [
                { tag: "fuzzy on", component: searchSection, row: "fuzzy_row", index: 1, property: "search_fuzzy_choice", call: "rule_fuzzy_chosen 1" },
                { tag: "subfolders off", component: searchSection, row: "subfolders_row", index: 2, property: "search_subfolders_choice", call: "rule_subfolders_chosen 2" },
                { tag: "by usage", component: appearanceSection, row: "sort_row", index: 8, property: "sort_choice", call: "rule_sort_chosen 8" },
                { tag: "extensions hidden", component: appearanceSection, row: "extensions_row", index: 2, property: "hide_extensions_choice", call: "rule_extensions_chosen 2" },
                { tag: "without icon only when searching", component: appearanceSection, row: "without_icon_row", index: 2, property: "without_icon_choice", call: "rule_without_icon_chosen 2" },
            ]
        }
        function test_search_and_appearance_choices_report_their_index(data) {
            const section = open(data.component)
            const row = part(section, data.row)
            compare(row.selected_index, 0)
            compare(part(row, "dropdown").current_text, "Wie überall")
            part(row, "dropdown").choose(data.index)
            compare(section.settings[data.property], data.index)
            compare(calls(section), [data.call])
        }

        function test_option_lists_and_help_keys() {
            const [search, appearance] = open_all([searchSection, appearanceSection], model_with())
            compare(part(search, "fuzzy_row").model, ["Wie überall", "Ein", "Aus"])
            compare(part(search, "fuzzy_row").help_key, "folder_search_fuzzy")
            compare(part(search, "subfolders_row").help_key, "folder_search_subfolders")
            compare(part(appearance, "sort_row").model.length, 9)
            compare(part(appearance, "without_icon_row").model,
                    ["Wie überall", "Zeigen", "Nur bei der Suche zeigen", "Ausblenden"])
            // One pinned rule locks both.
            PolicyLocks.locked_keys = " folder_filter "
            verify(search.blocked && appearance.blocked)
            const keys = part(part(part(appearance, "sort_row"), "dropdown"), "keys")
            keys.forceActiveFocus()
            verify(!keys.activeFocus)
        }

        // --- custom order ---

        function test_custom_order_resets_and_is_never_locked() {
            const section = open(customOrderSection)
            PolicyLocks.locked_keys = " folder_filter "
            const button = part(section, "reset_button")
            compare(part(section, "section").opacity, 1)
            verify(!section.stacked)
            compare(part(section, "order_row").height, 36)
            mouseClick(button)
            compare(calls(section), ["custom_order_reset"])
        }

        function test_a_narrow_custom_order_card_puts_the_button_under_the_text() {
            const section = open(customOrderSection, null, 180)
            verify(section.stacked)
            const row = part(section, "order_row")
            const text = part(section, "row")
            compare(row.height, text.implicitHeight + 28)
            const button = part(section, "reset_button")
            compare(button.y, row.height - 24)
            compare(button.x, row.width - 6 - button.width)
        }

        // --- names ---

        function test_the_names_list_adds_chooses_and_removes() {
            const section = open(namesSection)
            const list = part(section, "names_list")
            compare(list.visible_rows, 4)
            verify(part(list, "empty_text").visible)
            verify(!part(list, "remove_button").enabled)
            mouseClick(part(list, "add_button"))
            compare(calls(section), ["pick_override_item"])

            section.settings.override_rows = names_rows(2)
            mouseClick(part(list, "row_1"))
            compare(section.settings.selected_override, 1)
            compare(calls(section), ["override_selected"])
            mouseClick(part(list, "remove_button"))
            compare(calls(section), ["override_removed"])
        }

        function test_a_selected_row_is_scrolled_into_view() {
            const section = open(namesSection, model => {
                model.override_rows = names_rows(6)
                model.selected_override = 5
            })
            const flick = part(part(section, "names_list"), "list")
            compare(flick.contentY, 0, "a selection it starts with is not scrolled to")
            section.settings.selected_override = 0
            section.settings.selected_override = 4
            compare(flick.contentY, 22)
            section.settings.selected_override = 0
            compare(flick.contentY, 0)
        }

        function test_a_pinned_override_list_refuses_every_input() {
            const section = open(namesSection, model => model.override_rows = names_rows(2))
            PolicyLocks.locked_keys = " entry_override "
            verify(section.blocked)
            const list = part(section, "names_list")
            mouseClick(part(list, "row_0"))
            mouseClick(part(list, "add_button"))
            const keys = part(list, "keys")
            keys.forceActiveFocus()
            verify(!keys.activeFocus)
            compare(section.settings.selected_override, -1)
            compare(calls(section), [])
        }

        // --- entry override editor ---

        function test_the_override_editor_shows_the_selected_item() {
            const editor = open(overrideEditor, model => {
                model.override_file_name = "report.pdf"
                model.override_name = ""
            })
            compare(part(editor, "head").title, "Anzeige von „\u2068report.pdf\u2069“")
            compare(part(editor, "name_row").placeholder, "report.pdf")
            compare(part(part(editor, "icon_row"), "row").description, "Wie im System")
            verify(part(editor, "reset_slot").item === null)
            mouseClick(part(editor, "choose_image"))
            compare(calls(editor), ["pick_override_icon"])

            editor.settings.override_has_icon = true
            compare(part(part(editor, "icon_row"), "row").description, "Eigenes Bild")
            const reset = part(editor, "reset_slot").item
            verify(reset !== null)
            tryVerify(() => reset.mapToItem(editor, 0, 0).x > part(editor, "choose_image").mapToItem(editor, 0, 0).x,
                      5000, "Reset follows Choose image")
            mouseClick(part(reset, "reset_button"))
            compare(calls(editor), ["override_icon_reset"])
            editor.settings.override_has_icon = false
            verify(part(editor, "reset_slot").item === null)

            // Another override selected: its values at once.
            editor.settings.override_file_name = "/"
            editor.settings.override_name = "Wurzel"
            compare(part(editor, "head").title, "Anzeige von „\u2068/\u2069“")
            compare(part(editor, "name_row").text, "Wurzel")
        }

        function test_the_name_commits_on_return_and_on_focus_loss() {
            const [editor, names] = open_all([overrideEditor, namesSection], model_with(model => {
                model.override_rows = names_rows(2)
                model.selected_override = 0
                model.override_file_name = "e1.pdf"
            }))
            const input = part(part(editor, "name_row"), "input")
            mouseClick(input)
            type_text("Rechnung")
            compare(editor.settings.override_name, "", "typing stores nothing")
            keyClick(Qt.Key_Return)
            compare(editor.settings.override_name, "Rechnung")
            compare(calls(editor), ["override_name_edited"])
            keyClick("s")
            // Choosing another row moves the focus away: the name goes to the row it was typed for.
            mouseClick(part(part(names, "names_list"), "row_1"))
            compare(calls(editor), ["override_name_edited", "override_selected"])
            compare(editor.settings.override_name, "Rechnungs")
        }

        function test_a_narrow_or_mirrored_icon_row() {
            Look.right_to_left = true
            const editor = open(overrideEditor, model => model.override_has_icon = true)
            verify(!editor.narrow)
            const reset = part(editor, "reset_slot").item
            tryVerify(() => reset.mapToItem(editor, 0, 0).x < part(editor, "choose_image").mapToItem(editor, 0, 0).x,
                      5000, "Reset stands left of Choose image")
            const label = part(part(editor, "icon_row"), "row")
            compare(label.x + label.width, part(editor, "icon_row").width - 10, "the label from the right edge")
            compare(part(editor, "icon_buttons").x, 6)
            editor.width = 150
            verify(editor.narrow)
            const row = part(editor, "icon_row")
            compare(row.height, label.implicitHeight + 28)
            compare(part(editor, "icon_buttons").y, row.height - 24)
        }

        function test_a_pinned_override_editor_takes_no_input() {
            const editor = open(overrideEditor, model => model.override_has_icon = true)
            PolicyLocks.locked_keys = " entry_override "
            compare(part(editor, "section").opacity, 0.45)
            mouseClick(part(editor, "choose_image"))
            mouseClick(part(part(editor, "reset_slot").item, "reset_button"))
            verify(!part(part(editor, "name_row"), "input").enabled)
            compare(calls(editor), [])
        }

        // --- pictures: the sections of each tab as the editor stacks them ---

        function test_pictures_data() {
            return [
                { tag: "settings_rules_content_light", mode: 1, parts: [filterSection, searchSection] },
                { tag: "settings_rules_content_dark", mode: 2, parts: [filterSection, searchSection] },
                { tag: "settings_rules_appearance_light", mode: 1, parts: [appearanceSection, customOrderSection] },
                { tag: "settings_rules_appearance_dark", mode: 2, parts: [appearanceSection, customOrderSection] },
                { tag: "settings_rules_names_light", mode: 1, parts: [namesSection, overrideEditor] },
                { tag: "settings_rules_names_dark", mode: 2, parts: [namesSection, overrideEditor] },
            ]
        }
        function test_pictures(data) {
            Look.colour_scheme_mode = data.mode
            Look.reduce_motion = true
            open_all(data.parts, model_with(model => {
                model.filter_preset = 5
                model.filter_show_text = "*.pdf | re:(Rechnung"
                model.filter_hide_text = "Alt | *.bak"
                model.search_fuzzy_choice = 1
                model.sort_choice = 7
                model.override_rows = names_rows(3)
                model.selected_override = 1
                model.override_file_name = "e2.pdf"
                model.override_name = "Rechnung März"
                model.override_has_icon = true
            }))
            const image = grabImage(backdrop)
            image.save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
