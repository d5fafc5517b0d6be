import QtQuick
import QtTest
import Korvelin
import Korvelin.App

// The shortcut picker, section heads and footers, the tab bar, the folder list editor and its
// rows, the stage's dialog frame and the section stacks' heights.
Item {
    id: stage
    width: 600
    height: 500

    Component {
        id: pickerComponent
        Row {
            property alias picker: picker
            property int activations: 0
            ShortcutPicker { id: picker; label: "Tastenkürzel"; value_text: "Keins"; onActivated: parent.activations += 1 }
        }
    }
    Component {
        id: headComponent
        SectionHead {
            width: 300
            height: implicitHeight
            title: "Start"
            property int presses: 0
            onReset_clicked: presses += 1
        }
    }
    Component {
        id: footerComponent
        SectionFooter { width: 300; height: implicitHeight }
    }
    Component {
        id: tabsComponent
        TabBar {
            x: 20
            y: 20
            width: 300
            title: "Erscheinungsbild"
            tabs: ["Automatisch", "Hell", "Dunkel"]
            property var chosen: []
            property bool writes_back: true
            onTab_chosen: index => {
                chosen.push(index)
                if (writes_back) current_index = index
            }
        }
    }
    Component {
        id: editorComponent
        FolderListEditor {
            x: 20
            y: 20
            width: 300
            heading: "Zusätzliche Ordner"
            empty_text: "Keine zusätzlichen Ordner"
            extra_button_text: "Anwendungen hinzufügen"
            property var events: []
            onAdd_clicked: events.push("add")
            onAdd_extra: events.push("extra")
            onRow_chosen: index => events.push("choose " + index)
            onRemove: index => events.push("remove " + index)
        }
    }
    Component {
        id: removingEditorComponent
        // As the pages do: the folder goes and the selection with it.
        FolderListEditor {
            x: 20
            y: 20
            width: 300
            heading: "Zusätzliche Ordner"
            onRemove: index => {
                const kept = rows.slice()
                kept.splice(index, 1)
                rows = kept
                selected_index = -1
            }
        }
    }
    Component {
        id: frameComponent
        StageDialogFrame { title: "Kopieren oder verschieben" }
    }

    function folder_rows(count) {
        const rows = []
        for (let i = 0; i < count; ++i) rows.push({ title: "Ordner " + i, detail: "~/Ordner " + i, icon: null, icon_loaded: false })
        return rows
    }

    TestCase {
        name: "SettingSections"
        when: windowShown

        function cleanup() {
            Look.right_to_left = false
            Look.reduce_motion = false
            Look.colour_scheme_mode = 0
            HoverState.reset()
            mouseMove(stage, 595, 495)
        }

        function keys_of(item) { return findChild(item, "keys") }
        function fake(key) { return { key: key, modifiers: Qt.NoModifier, isAutoRepeat: false, accepted: true } }

        // The shortcut picker.

        function test_picker_shows_the_value_or_the_prompt() {
            const item = createTemporaryObject(pickerComponent, stage)
            const text = findChild(item.picker, "text")
            compare(text.text, "Keins")
            compare(text.font.pixelSize, 13)
            compare(text.font.weight, Font.Medium)
            compare(keys_of(item.picker).Accessible.name, "Tastenkürzel: Keins")
            item.picker.capturing = true
            compare(text.text, "Kürzel drücken …")
            compare(text.font.pixelSize, 12)
            compare(text.color, Look.accent)
            item.picker.value_text = "Strg+K"
            compare(text.text, "Kürzel drücken …", "the prompt stays while capturing")
            compare(findChild(item.picker, "box").border.width, 2)
            compare(findChild(item.picker, "box").color.a, 0.08)
            Look.colour_scheme_mode = 2
            compare(findChild(item.picker, "box").color.a, 0.15)
            item.picker.prompt = "Maustaste drücken …"
            compare(keys_of(item.picker).Accessible.name, "Tastenkürzel: Maustaste drücken …")
        }

        function test_picker_keeps_a_long_shortcut_in_its_box() {
            const item = createTemporaryObject(pickerComponent, stage)
            const text = findChild(item.picker, "text")
            const long_text = "Strg+Alt+Umschalt+Win+L"
            item.picker.value_text = long_text
            verify(text.font.pixelSize < 13 && text.font.pixelSize >= 9, "made smaller: " + text.font.pixelSize)
            const left = text.mapToItem(item.picker, (text.width - text.contentWidth) / 2, 0).x
            verify(left >= 0 && left + text.contentWidth <= item.picker.width,
                   "inside the box: " + left + " + " + text.contentWidth)
            compare(keys_of(item.picker).Accessible.name, "Tastenkürzel: " + long_text)
            item.picker.value_text = "Strg+K"
            compare(text.font.pixelSize, 13, "a short one keeps its size")
        }

        function test_picker_activates_by_click_and_keys_and_hides_the_halo_while_capturing() {
            const item = createTemporaryObject(pickerComponent, stage)
            const keys = keys_of(item.picker)
            mouseClick(item.picker)
            compare(item.activations, 1)
            verify(keys.activeFocus && !keys.show_focus)
            stage.forceActiveFocus()
            keys.forceActiveFocus(Qt.TabFocusReason)
            const halo = keys.parent.children[4]
            verify(halo.shown)
            keyClick(Qt.Key_Return)
            compare(item.activations, 2)
            item.picker.capturing = true
            verify(!halo.shown, "the accent border marks the capture instead")
            mouseClick(item.picker)
            compare(item.activations, 3, "a click while capturing asks again")
        }

        // The section head.

        function test_head_by_state_data() {
            return [
                { tag: "at the defaults", title: "Start", state: 0, button: "", hint: "" },
                { tag: "changed", title: "Start", state: 1, button: "Zurücksetzen", hint: "Nur diesen Abschnitt zurück auf die Vorgaben" },
                { tag: "just reset", title: "Start", state: 2, button: "Rückgängig", hint: "Zurück zu den Einstellungen von vorher" },
                { tag: "no title, changed", title: "", state: 1, button: "", hint: "" },
                { tag: "no title, just reset", title: "", state: 2, button: "", hint: "" },
            ]
        }
        function test_head_by_state(data) {
            const head = createTemporaryObject(headComponent, stage, { title: data.title, reset_state: data.state })
            const button = findChild(head, "reset_button")
            if (data.button === "") {
                verify(button === null)
            } else {
                compare(button.text, data.button)
                compare(keys_of(button).Accessible.name, data.title + ": " + data.button)
                compare(keys_of(button).Accessible.description, data.hint)
            }
            if (data.title === "") compare(head.implicitHeight, 0)
            else compare(head.implicitHeight, head.line_height + 4)
        }

        function test_head_presses_cut_title_and_published_hint() {
            const head = createTemporaryObject(headComponent, stage, { reset_state: 1 })
            const button = findChild(head, "reset_button")
            mouseClick(button)
            mouseClick(button)
            compare(head.presses, 2)
            mouseMove(button, 3, 3)
            tryCompare(HoverState, "hovered_text", "Nur diesen Abschnitt zurück auf die Vorgaben")
            head.reset_state = 2
            tryCompare(HoverState, "hovered_text", "Zurück zu den Einstellungen von vorher")
            head.title = "Ein sehr langer Titel eines Abschnitts der Einstellungen, der nicht passt"
            const title = findChild(head, "title")
            verify(title.truncated)
            const button_now = findChild(head, "reset_button")
            compare(button_now.width, button_now.implicitWidth, "the button keeps its full text")
            compare(title.x + title.width + 8 + button_now.width + 2, 300)
            // Back at the defaults under the pointer: nothing is left to reset or undo.
            head.reset_state = 0
            tryCompare(HoverState, "hovered_text", "")
        }

        function test_head_right_to_left() {
            Look.right_to_left = true
            const head = createTemporaryObject(headComponent, stage, { reset_state: 1 })
            const title = findChild(head, "title")
            compare(title.horizontalAlignment, Text.AlignRight)
            verify(findChild(head, "reset_part").parent.x < title.x, "the button at the left")
        }

        // The section footer.

        function test_footer_lines_and_heights() {
            const footer = createTemporaryObject(footerComponent, stage)
            compare(footer.implicitHeight, 0, "no line, no room")
            footer.second_line = "Ohne Symbol"
            const second = findChild(footer, "second_line")
            compare(footer.implicitHeight, 4 + second.implicitHeight)
            compare(second.y, 4)
            compare(second.color, Qt.color("#80000000"))
            footer.first_line = "Das Bild konnte nicht kopiert werden."
            const first = findChild(footer, "first_line")
            compare(footer.implicitHeight, 4 + first.implicitHeight + 4 + second.implicitHeight)
            compare(second.y, 4 + first.implicitHeight + 4)
            compare(first.color, Qt.color("#ff3b30"))
            const one_line = footer.implicitHeight
            footer.width = 90
            verify(footer.implicitHeight > one_line, "a long text wraps, nothing is cut")
            compare(first.width, 86)
            Look.right_to_left = true
            compare(first.horizontalAlignment, Text.AlignRight)
            Look.colour_scheme_mode = 2
            compare(first.color, Qt.color("#ff453a"))
        }

        // The tab bar.

        function test_tab_widths_data() {
            return [
                { tag: "worked example, tab 0", w: 200, i: 0, rtl: false, x: 2, width: 61.667 },
                { tag: "worked example, tab 1", w: 200, i: 1, rtl: false, x: 63.667, width: 65.333 },
                { tag: "worked example, tab 2", w: 200, i: 2, rtl: false, x: 129, width: 69 },
                { tag: "right to left, tab 0", w: 200, i: 0, rtl: true, x: 136.333, width: 61.667 },
                { tag: "right to left, tab 2", w: 200, i: 2, rtl: true, x: 2, width: 69 },
                { tag: "narrowest, tab 0", w: 172, i: 0, rtl: false, x: 2, width: 46 },
                { tag: "narrowest, tab 1", w: 172, i: 1, rtl: false, x: 48, width: 56 },
                { tag: "narrowest, tab 2", w: 172, i: 2, rtl: false, x: 104, width: 66 },
                { tag: "wide: equal slots", w: 400, i: 1, rtl: false, x: 134, width: 132 },
            ]
        }
        function test_tab_widths(data) {
            const box = SettingsParts.tab_box([40, 50, 60], data.i, data.w, data.rtl)
            fuzzyCompare(box.x, data.x, 0.001)
            fuzzyCompare(box.width, data.width, 0.001)
            compare(SettingsParts.tab_bar_preferred_width([40, 50, 60]), 72 * 3 + 4)
            compare(SettingsParts.tab_bar_preferred_width([]), 72, "no model: one slot of 68 + 4")
            const equal = SettingsParts.tab_box([30, 30], 1, 120, false)
            compare(equal.width, 58, "equal labels keep equal widths")
        }

        function test_tab_keys_without_a_current_tab_choose_the_first() {
            const bar = createTemporaryObject(tabsComponent, stage, { current_index: -1, writes_back: false })
            verify(!findChild(bar, "pill").visible)
            const keys = keys_of(bar)
            for (const key of [Qt.Key_Right, Qt.Key_Down, Qt.Key_Left, Qt.Key_Up]) {
                const event = fake(key)
                keys.handle_key(event)
                verify(event.accepted)
            }
            keys.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            compare(bar.chosen, [0, 0, 0, 0, 0])
            verify(findChild(bar, "tab_0").children[3].shown, "the halo marks tab 0")
            compare(findChild(bar, "pill").visible, false, "no write back, no pill")
        }

        function test_tab_keys_stop_at_both_ends_and_mirror() {
            const bar = createTemporaryObject(tabsComponent, stage, { current_index: 2 })
            const keys = keys_of(bar)
            const right = fake(Qt.Key_Right)
            keys.handle_key(right)
            verify(right.accepted)
            compare(bar.chosen, [], "nothing past the last tab")
            keys.handle_key(fake(Qt.Key_Left))
            keys.handle_key(fake(Qt.Key_Up))
            keys.handle_key(fake(Qt.Key_Left))
            compare(bar.chosen, [1, 0])
            Look.right_to_left = true
            keys.handle_key(fake(Qt.Key_Left))
            compare(bar.chosen, [1, 0, 1], "Left chooses the next tab")
            verify(findChild(bar, "tab_0").x > findChild(bar, "tab_2").x, "the first tab at the right end")
            const other = fake(Qt.Key_Home)
            keys.handle_key(other)
            verify(!other.accepted)
        }

        function test_tab_click_focuses_the_bar_and_the_pill_follows_the_host() {
            const bar = createTemporaryObject(tabsComponent, stage, { current_index: 1 })
            const pill = findChild(bar, "pill")
            const tab1 = findChild(bar, "tab_1")
            mouseClick(tab1)
            verify(keys_of(bar).activeFocus && !keys_of(bar).show_focus)
            compare(bar.chosen, [], "the current tab raises nothing")
            Look.reduce_motion = true
            mouseClick(findChild(bar, "tab_2"))
            compare(bar.chosen, [2])
            compare(pill.x, findChild(bar, "tab_2").x, "with reduced motion the pill jumps at once")
            bar.writes_back = false
            mouseClick(findChild(bar, "tab_0"))
            compare(bar.current_index, 2)
            compare(pill.x, findChild(bar, "tab_2").x, "a host that does not write back keeps the pill")
        }

        function test_tab_labels_are_cut_in_a_narrow_bar() {
            const bar = createTemporaryObject(tabsComponent, stage, { current_index: 0, width: 180,
                tabs: ["Menü", "Inhalt", "Darstellung", "Namen"] })
            const label = findChild(findChild(bar, "tab_2"), "label")
            verify(label.truncated, "a name longer than its tab ends in …")
            compare(label.width, findChild(bar, "tab_2").width - 8)
        }

        function test_a_tabs_focus_from_elsewhere_chooses_it_and_returns_to_the_bar() {
            const bar = createTemporaryObject(tabsComponent, stage, { current_index: 0 })
            const tab2 = findChild(bar, "tab_2")
            tab2.children[2].forceActiveFocus(Qt.OtherFocusReason)
            compare(bar.chosen, [2])
            verify(keys_of(bar).activeFocus)
        }

        // The folder list editor and its rows.

        function test_empty_list() {
            const editor = createTemporaryObject(editorComponent, stage, { rows: [] })
            verify(findChild(editor, "empty_text").visible)
            compare(findChild(editor, "empty_text").text, "Keine zusätzlichen Ordner")
            compare(editor.height, 5 * 22 + 32.5)
            verify(!findChild(editor, "remove_button").enabled)
            verify(!keys_of(editor).enabled, "the list takes no focus without rows")
            mouseClick(findChild(editor, "list"), 50, 10)
            compare(editor.events, [])
        }

        function test_list_keys_data() {
            return [
                { tag: "Down from none", selected: -1, key: Qt.Key_Down, to: 0 },
                { tag: "Up from none", selected: -1, key: Qt.Key_Up, to: 0 },
                { tag: "Space from none", selected: -1, key: Qt.Key_Space, to: 0 },
                { tag: "Up on the first", selected: 0, key: Qt.Key_Up, to: 0 },
                { tag: "Down on the last", selected: 7, key: Qt.Key_Down, to: 7 },
                { tag: "Down", selected: 2, key: Qt.Key_Down, to: 3 },
                { tag: "Home", selected: 5, key: Qt.Key_Home, to: 0 },
                { tag: "End", selected: 1, key: Qt.Key_End, to: 7 },
            ]
        }
        function test_list_keys(data) {
            const editor = createTemporaryObject(editorComponent, stage, { rows: stage.folder_rows(8), selected_index: data.selected })
            keys_of(editor).forceActiveFocus(Qt.TabFocusReason)
            keyClick(data.key)
            compare(editor.selected_index, data.to)
            compare(editor.events, ["choose " + data.to])
            compare(findChild(editor, "list").contentY, 0, "keys do not scroll the list")
        }

        function test_list_focus_ring_click_and_buttons() {
            const editor = createTemporaryObject(editorComponent, stage, { rows: stage.folder_rows(3), selected_index: -1 })
            const keys = keys_of(editor)
            HoverState.probe_x = -1
            keys.forceActiveFocus(Qt.TabFocusReason)
            const origin = editor.mapToItem(null, 0, 3)
            compare(HoverState.probe_x, origin.x + 150)
            compare(HoverState.probe_y, origin.y + 55)
            const first_row = findChild(editor, "row_0")
            verify(findChild(first_row, "highlight").children[0].shown, "the ring on row 0 while nothing is chosen")
            compare(findChild(first_row, "highlight").color, Qt.color("transparent"))
            const second_row = findChild(editor, "row_1")
            mouseClick(second_row)
            compare(editor.selected_index, 1)
            verify(keys.activeFocus && !keys.show_focus, "a click focuses the list without the ring")
            compare(findChild(second_row, "name").color, Look.accent_text)
            mouseClick(findChild(editor, "remove_button"))
            mouseClick(findChild(editor, "add_button"))
            mouseClick(findChild(editor, "extra_button"))
            compare(editor.events, ["choose 1", "remove 1", "add", "extra"])
            editor.rows = folder_rows(1)
            verify(!findChild(editor, "remove_button").enabled, "a selection past the rows removes nothing")
            compare(editor.selected_index, 1, "and is not clamped")
            editor.extra_button_text = ""
            tryVerify(() => findChild(editor, "extra_button") === null, 2000, "no third button at all")
        }

        function test_remove_by_keys_keeps_the_keys_in_the_editor() {
            const editor = createTemporaryObject(removingEditorComponent, stage, { rows: stage.folder_rows(2), selected_index: 0 })
            const remove = findChild(editor, "remove_button")
            keys_of(remove).forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            compare(editor.row_count, 1)
            verify(keys_of(editor).activeFocus && keys_of(editor).show_focus, "the list with its ring while rows are left")
            editor.selected_index = 0
            keys_of(remove).forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            compare(editor.row_count, 0)
            verify(findChild(editor, "add_button").has_focus, "the add button once the list is empty")
            verify(keys_of(findChild(editor, "add_button")).show_focus)
        }

        function test_five_rows_in_a_five_row_box_scroll_by_four_pixels() {
            const editor = createTemporaryObject(editorComponent, stage, { rows: stage.folder_rows(5) })
            const list = findChild(editor, "list")
            compare(list.contentHeight, 110)
            compare(list.height, 106)
            list.contentY = 100
            list.returnToBounds()
            tryCompare(list, "contentY", 4)
        }

        function test_bar_and_rows_right_to_left() {
            Look.right_to_left = true
            const editor = createTemporaryObject(editorComponent, stage, { rows: stage.folder_rows(2) })
            const bar = findChild(editor, "button_bar")
            compare(bar.x + bar.width, 300 - 4, "packed to the right")
            const add = findChild(editor, "add_button").mapToItem(editor, 0, 0).x
            const remove = findChild(editor, "remove_button").mapToItem(editor, 0, 0).x
            verify(remove < add, "the add button first from the right")
            const row = findChild(editor, "row_0")
            const icon = findChild(row, "icon")
            const name = findChild(row, "name")
            const detail = findChild(row, "detail")
            verify(detail.x < name.x && name.x < icon.x, "detail, name, icon from the left")
            compare(detail.horizontalAlignment, Text.AlignRight)
        }

        function test_row_squeezes_its_detail_first_and_draws_the_folder_glyph() {
            const editor = createTemporaryObject(editorComponent, stage, { rows: [
                { title: "Projekte", detail: "~/Arbeit/Kunden/Projekte/2024/Entwürfe/Abgaben/Letzte Fassung", icon: null, icon_loaded: false }] })
            const row = findChild(editor, "row_0")
            const name = findChild(row, "name")
            compare(name.width, name.implicitWidth, "the name keeps its natural width")
            verify(findChild(row, "detail").truncated)
            const glyph = findChild(findChild(row, "icon"), "glyph")
            verify(glyph.visible)
            fuzzyCompare(glyph.x, 0.8, 1e-9)
            compare(glyph.y, 2)
            fuzzyCompare(glyph.width, 14.4, 1e-9)
            compare(glyph.height, 12)
            verify(!findChild(findChild(row, "icon"), "image").visible)
        }

        // The stage's dialog frame and the section stacks.

        function test_stage_dialog_frame() {
            const frame = createTemporaryObject(frameComponent, stage)
            compare(frame.height, 64, "one row's height kept without rows")
            frame.rows = [1, 2, 3]
            compare(frame.height, 112)
            compare(findChild(frame, "title").width, 190 - 79)
            compare(findChild(frame, "title").x, 29)
            compare(findChild(frame, "button_group").x, 190 - 48)
            compare(findChild(frame, "icon_slot").x, 9)
            compare(frame.content_start, 14)
            Look.right_to_left = true
            compare(findChild(frame, "title").x, 48)
            compare(findChild(frame, "title").horizontalAlignment, Text.AlignRight)
            compare(findChild(frame, "button_group").x, 4)
            compare(findChild(frame, "icon_slot").x, 190 - 25)
            compare(frame.content_start, 190 - 14)
        }

        function test_section_card_heights_data() {
            return [
                { tag: "one low toggle", preferred: [10], maximum: [100], min: 28, pref: 28, max: 106 },
                { tag: "one tall toggle", preferred: [40], maximum: [100], min: 28, pref: 46, max: 106 },
                { tag: "one toggle held by its maximum", preferred: [40], maximum: [16], min: 28, pref: 28, max: 28 },
                { tag: "three toggles", preferred: [22, 30, 10], maximum: [50, 50, 50], min: 72, pref: 80, max: 156 },
                { tag: "three tiny toggles", preferred: [0, 0, 0], maximum: [0, 0, 0], min: 72, pref: 72, max: 72 },
            ]
        }
        function test_section_card_heights(data) {
            const card = SettingsParts.toggle_card(data.preferred, data.maximum)
            compare(card.minimum, data.min)
            compare(card.preferred, data.pref)
            compare(card.maximum, data.max)
            const stack = SettingsParts.stacked_heights([{ minimum: 20, preferred: 20, maximum: 20 }, card,
                { minimum: 0, preferred: 0, maximum: 0 }])
            compare(stack.minimum, 20 + data.min)
            compare(stack.preferred, 20 + data.pref)
            compare(stack.maximum, 20 + data.max)
        }
    }
}
