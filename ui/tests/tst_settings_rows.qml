import QtQuick
import QtTest
import Korvelin
import Korvelin.App

// The setting row, the drop-down with its option list, the choice, text and number settings
// and the setting by kind: their layout rules, keys, pointer and the value rules.
Item {
    id: stage
    width: 600
    height: 500

    Component {
        id: rowComponent
        SettingRow { width: 200; height: implicitHeight; label: "Eckenradius" }
    }
    Component {
        id: dropdownComponent
        Dropdown {
            width: 200
            property var chosen: []
            onSelected: index => chosen.push(index)
        }
    }
    Component {
        id: choiceComponent
        SettingChoice {
            width: 300
            height: implicitHeight
            label: "Glas"
            description: "Normal, klar oder milchig"
            key: "glass_style"
            model: ["Normal", "Klar", "Milchglas", "Aus"]
            property var chosen: []
            onSelected: index => chosen.push(index)
        }
    }
    Component {
        id: linkedChoice
        Item {
            id: page
            property int page_value: 1
            property alias choice: choice
            SettingChoice {
                id: choice
                width: 300
                height: implicitHeight
                label: "Glas"
                model: ["Normal", "Klar", "Milchglas", "Aus"]
                onSelected: index => page.page_value = index
            }
            Binding { target: choice; property: "selected_index"; value: page.page_value }
        }
    }
    Component {
        id: fieldComponent
        Column {
            property alias field: field
            property alias other: other
            property int commits: 0
            SettingTextField {
                id: field
                width: 400
                height: implicitHeight
                label: "Name"
                note: "Leer = Ordnername"
                placeholder: "Ordnername"
                onCommitted: parent.commits += 1
            }
            PushButton { id: other; text: "Weiter" }
        }
    }
    Component {
        id: numberComponent
        SettingNumber {
            width: 400
            height: implicitHeight
            label: "Verzögerung beim Öffnen"
            key: "open_delay_ms"
            minimum: 0
            maximum: 1000
            step: 10
            unit: " ms"
            value: 250
            property int reports: 0
            onChanged: reports += 1
        }
    }
    Component {
        id: kindComponent
        SettingByKind {
            width: 400
            height: implicitHeight
            label: "Beim Anmelden starten"
            description: "Startet mit"
            key: "autostart"
            options: ["Eins", "Zwei"]
            text: "Inhalt"
            property int changes: 0
            onChanged: changes += 1
        }
    }

    TestCase {
        name: "SettingRows"
        when: windowShown

        function cleanup() {
            PolicyLocks.locked_keys = ""
            EditedMenu.editing_other_menu = false
            EditedMenu.per_menu_keys = ""
            EditedMenu.menu_keys = ""
            Look.right_to_left = false
            HoverState.reset()
            mouseMove(stage, 595, 495)
        }

        function keys_of(item) { return findChild(item, "keys") }
        function fake(key) { return { key: key, modifiers: Qt.NoModifier, isAutoRepeat: false, accepted: true } }

        // The setting row.

        function test_row_description_line_and_inherit_gap() {
            const row = createTemporaryObject(rowComponent, stage)
            const label = findChild(row, "label")
            compare(findChild(row, "description"), null)
            compare(row.implicitHeight, row.line_height)
            compare(row.implicitWidth, label.implicitWidth, "no gap without the inherit part")
            row.description = " "
            verify(findChild(row, "description") !== null, "a single space makes the line")
            verify(row.implicitHeight > row.line_height)
            row.show_inherit = true
            tryVerify(() => row.inherit_width > 0)
            compare(row.implicitWidth, label.implicitWidth + 6 + row.inherit_width)
            compare(label.Accessible.name, "Eckenradius")
        }

        function test_row_cuts_a_long_label_and_centres_when_taller() {
            const row = createTemporaryObject(rowComponent, stage, { label: "Ein sehr langer Name für eine Einstellung" })
            const label = findChild(row, "label")
            compare(label.width, 200)
            verify(label.truncated, "cut with an ellipsis")
            row.height = row.implicitHeight + 20
            compare(label.y, 10)
        }

        function test_row_right_to_left_puts_the_button_left_of_the_label() {
            Look.right_to_left = true
            const row = createTemporaryObject(rowComponent, stage, { show_inherit: true, width: 300 })
            tryVerify(() => row.inherit_width > 0)
            const label = findChild(row, "label")
            const button = findChild(row, "inherit_button")
            compare(label.x + label.width, 300, "packed against the right edge")
            verify(button.mapToItem(row, 0, 0).x + button.width <= label.x)
            compare(label.horizontalAlignment, Text.AlignRight)
        }

        // The drop-down and its option list.

        function test_first_row_of_the_option_list_data() {
            return [
                { tag: "4 options, current 3", count: 4, current: 3, first: 0 },
                { tag: "30 options, current 20", count: 30, current: 20, first: 11 },
                { tag: "30 options, current 29", count: 30, current: 29, first: 12 },
                { tag: "30 options, current 25", count: 30, current: 25, first: 12 },
                { tag: "nothing chosen", count: 5, current: -1, first: 0 },
                { tag: "no options", count: 0, current: 0, first: 0 },
            ]
        }
        function test_first_row_of_the_option_list(data) {
            compare(SettingsParts.dropdown_first_row(data.count, data.current), data.first)
        }

        function test_option_list_box_data() {
            return [
                { tag: "5 entries, entry 2", width: 200, text: 120, count: 5, current: 2, rtl: false, box: Qt.rect(-16, -53, 216, 130) },
                { tag: "30 entries, entry 25", width: 200, text: 120, count: 30, current: 25, rtl: false, box: Qt.rect(-16, -317, 216, 442) },
                { tag: "30 entries, entry 3", width: 200, text: 120, count: 30, current: 3, rtl: false, box: Qt.rect(-16, -77, 216, 442) },
                { tag: "entry 0", width: 200, text: 120, count: 5, current: 0, rtl: false, box: Qt.rect(-16, -5, 216, 130) },
                { tag: "nothing chosen", width: 200, text: 120, count: 5, current: -1, rtl: false, box: Qt.rect(-16, 19, 216, 130) },
                { tag: "a long entry widens it", width: 200, text: 300, count: 5, current: 0, rtl: false, box: Qt.rect(-150, -5, 350, 130) },
                { tag: "right to left", width: 200, text: 120, count: 5, current: 2, rtl: true, box: Qt.rect(0, -53, 216, 130) },
            ]
        }
        function test_option_list_box(data) {
            const first = SettingsParts.dropdown_first_row(data.count, data.current)
            compare(SettingsParts.dropdown_list_box(data.width, data.text, data.count, data.current, first, data.rtl), data.box)
        }

        function test_boxes_are_kept_inside_the_window_data() {
            const area = Qt.rect(0, 0, 600, 500)
            return [
                { tag: "inside", box: Qt.rect(100, 100, 216, 130), fitted: Qt.rect(100, 100, 216, 130) },
                { tag: "past the left edge", box: Qt.rect(-16, 100, 216, 130), fitted: Qt.rect(0, 100, 216, 130) },
                { tag: "past the right edge", box: Qt.rect(500, 100, 216, 130), fitted: Qt.rect(384, 100, 216, 130) },
                { tag: "above the top", box: Qt.rect(100, -317, 216, 442), fitted: Qt.rect(100, 0, 216, 442) },
                { tag: "below the bottom", box: Qt.rect(100, 400, 216, 130), fitted: Qt.rect(100, 370, 216, 130) },
                { tag: "taller than the window", box: Qt.rect(100, -40, 216, 600), fitted: Qt.rect(100, 0, 216, 500) },
                { tag: "wider than the window", box: Qt.rect(-50, 10, 700, 130), fitted: Qt.rect(0, 10, 600, 130) },
            ].map(row => Object.assign(row, { area: area }))
        }
        function test_boxes_are_kept_inside_the_window(data) {
            compare(SettingsParts.fit_box_into(data.box, data.area), data.fitted)
        }

        function test_arrow_keys_choose_without_wrapping_or_opening() {
            const dropdown = createTemporaryObject(dropdownComponent, stage, { model: ["a", "b", "c"], current_index: 0 })
            keys_of(dropdown).handle_key(fake(Qt.Key_Up))
            compare(dropdown.chosen, [], "Up on the first option raises nothing")
            const down = fake(Qt.Key_Down)
            keys_of(dropdown).handle_key(down)
            keys_of(dropdown).handle_key(fake(Qt.Key_Down))
            verify(down.accepted)
            const last = fake(Qt.Key_Down)
            keys_of(dropdown).handle_key(last)
            verify(last.accepted, "taken even when nothing moves")
            compare(dropdown.chosen, [1, 2])
            compare(dropdown.current_text, "c")
            compare(dropdown.list_handle, 0, "arrows do not open the list")
            dropdown.current_index = 0
            compare(dropdown.chosen, [1, 2], "setting the index from outside raises nothing")
        }

        function test_nothing_chosen_and_no_model() {
            const dropdown = createTemporaryObject(dropdownComponent, stage, { model: ["a", "b"], current_index: -1 })
            compare(dropdown.current_text, "")
            keys_of(dropdown).handle_key(fake(Qt.Key_Up))
            compare(dropdown.chosen, [])
            keys_of(dropdown).handle_key(fake(Qt.Key_Down))
            compare(dropdown.chosen, [0])
            dropdown.model = null
            keys_of(dropdown).handle_key(fake(Qt.Key_Down))
            compare(dropdown.chosen, [0])
            compare(dropdown.current_text, "")
        }

        function test_preferred_width_and_mirroring() {
            const dropdown = createTemporaryObject(dropdownComponent, stage, { model: ["Frosted"], current_index: 0 })
            const text = findChild(dropdown, "current_text")
            compare(dropdown.preferred_width, text.implicitWidth + 30)
            compare(findChild(dropdown, "chevron").x, 184)
            compare(text.horizontalAlignment, Text.AlignRight)
            Look.right_to_left = true
            compare(findChild(dropdown, "chevron").x, 6)
            compare(text.horizontalAlignment, Text.AlignLeft)
        }

        function test_the_list_opens_over_the_drop_down_and_chooses_by_keys() {
            const dropdown = createTemporaryObject(dropdownComponent, stage, { x: 200, y: 200, model: ["Normal", "Klar", "Milchglas", "Aus"], current_index: 2 })
            keys_of(dropdown).forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            verify(dropdown.list_handle !== 0)
            const list = dropdown.open_list_item()
            tryVerify(() => list.opened)
            compare(list.x, -16, "16 px wider, reaching out on the left")
            compare(list.y, -53, "the current row lies over the drop-down")
            compare(list.width, 216)
            compare(list.height, 106)
            compare(dropdown.highlighted_index, 2)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(dropdown.highlighted_index, 3, "clamped to the last row")
            keyClick(Qt.Key_Home)
            compare(dropdown.highlighted_index, 3, "other keys do nothing")
            keyClick(Qt.Key_Return)
            compare(dropdown.chosen, [3])
            compare(dropdown.current_index, 3)
            compare(dropdown.list_handle, 0)
            tryVerify(() => !list.visible)
            tryVerify(() => keys_of(dropdown).activeFocus, 1000, "the keys go back to the drop-down")
        }

        // The list's type loads as the pointer or the focus comes; a click or a key opens it.
        function test_the_lists_type_loads_when_the_pointer_or_the_focus_comes() {
            for (const by_pointer of [true, false]) {
                const dropdown = createTemporaryObject(dropdownComponent, stage, { x: 200, y: 200, model: ["a", "b"] })
                compare(dropdown.list_type, null, "nothing loads for a drop-down nobody came to")
                if (by_pointer) mouseMove(dropdown, 20, 11)
                else keys_of(dropdown).forceActiveFocus(Qt.TabFocusReason)
                verify(dropdown.list_type !== null, by_pointer ? "pointer" : "focus")
                tryVerify(() => dropdown.list_type.status === Component.Ready)
                if (by_pointer) mouseClick(dropdown)
                else keyClick(Qt.Key_Space)
                const list = dropdown.open_list_item()
                verify(list !== null)
                tryVerify(() => list.opened)
                keyClick(Qt.Key_Escape)
                tryVerify(() => !list.visible)
            }
        }

        function test_escape_closes_the_list_without_a_choice() {
            const dropdown = createTemporaryObject(dropdownComponent, stage, { x: 200, y: 200, model: ["a", "b", "c"], current_index: 1 })
            dropdown.open_list()
            const list = dropdown.open_list_item()
            tryVerify(() => list.opened)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Escape)
            compare(dropdown.list_handle, 0)
            compare(dropdown.current_index, 1)
            compare(dropdown.chosen, [])
            tryVerify(() => !list.visible)
        }

        function test_options_taken_away_under_the_highlight_leave_it_on_the_last_one() {
            const dropdown = createTemporaryObject(dropdownComponent, stage, { x: 200, y: 200, model: ["a", "b", "c", "d"], current_index: 3 })
            dropdown.open_list()
            const list = dropdown.open_list_item()
            tryVerify(() => list.opened)
            dropdown.model = ["a", "b"]
            compare(dropdown.highlighted_index, 1)
            keyClick(Qt.Key_Return)
            compare(dropdown.chosen, [1])
        }

        function test_a_click_on_a_row_chooses_it_and_the_same_choice_reports_again() {
            const dropdown = createTemporaryObject(dropdownComponent, stage, { x: 200, y: 200, model: ["a", "b", "c"], current_index: 1 })
            mouseClick(dropdown)
            // The pointer came with the click: the list opens once its type is in.
            tryVerify(() => dropdown.open_list_item() !== null)
            const list = dropdown.open_list_item()
            tryVerify(() => list.opened)
            verify(keys_of(dropdown).activeFocus || list.activeFocus, "focus moved to the drop-down, then its list")
            // Row 1 lies over the drop-down itself.
            mouseClick(dropdown, 100, 11)
            compare(dropdown.chosen, [1])
            dropdown.choose(1)
            compare(dropdown.chosen, [1, 1])
        }

        function test_a_long_list_scrolls_to_keep_the_highlight_in_view() {
            const options = []
            for (let i = 0; i < 30; ++i) options.push("Eintrag " + i)
            const dropdown = createTemporaryObject(dropdownComponent, stage, { x: 200, y: 480, model: options, current_index: 0 })
            dropdown.open_list()
            const list = dropdown.open_list_item()
            tryVerify(() => list.opened)
            compare(list.height, 442)
            compare(list.y + dropdown.mapToItem(null, 0, 0).y + list.height, 500, "kept inside the window's bottom edge")
            for (let i = 0; i < 17; ++i) keyClick(Qt.Key_Down)
            compare(list.scroll_offset, 0, "row 17 is the last row in view")
            keyClick(Qt.Key_Down)
            compare(list.scroll_offset, 24, "one row further scrolls by one row")
            keyClick(Qt.Key_Escape)
        }

        // Rows that come under a still pointer, as the list opens or the keys or the wheel scroll
        // it, take no highlight; the pointer moving onto a row does.
        function test_rows_sliding_under_a_still_pointer_keep_the_highlight() {
            const options = []
            for (let i = 0; i < 30; ++i) options.push("Eintrag " + i)
            const dropdown = createTemporaryObject(dropdownComponent, stage, { x: 200, y: 30, model: options, current_index: 0 })
            dropdown.open_list()
            const list = dropdown.open_list_item()
            tryVerify(() => list.opened)
            const area = list.contentItem
            mouseMove(area, 60, 5 + 24 * 2 + 12)
            waitForRendering(area)
            compare(dropdown.highlighted_index, 0, "the list opened by the keys came to the pointer")
            mouseMove(area, 61, 5 + 24 * 2 + 12)
            tryCompare(dropdown, "highlighted_index", 2)
            for (let i = 0; i < 18; ++i) keyClick(Qt.Key_Down)
            compare(list.scroll_offset, 72)
            // The hover under the pointer is checked again at the next frame.
            waitForRendering(area)
            compare(dropdown.highlighted_index, 20, "the keys keep the highlight")
            mouseWheel(area, 60, 5 + 24 * 2 + 12, 0, 120)
            tryVerify(() => list.scroll_offset < 72, 5000, "the wheel scrolls the list")
            waitForRendering(area)
            compare(dropdown.highlighted_index, 20, "the wheel keeps it too")
            const row = Math.floor((24 * 4 + 12 + list.scroll_offset) / 24)
            mouseMove(area, 60, 5 + 24 * 4 + 12)
            tryCompare(dropdown, "highlighted_index", row)
            keyClick(Qt.Key_Down)
            mouseMove(area, 62, 5 + 24 * 4 + 12)
            compare(dropdown.highlighted_index, row + 1, "a move within the row leaves the keys' highlight")
            mouseMove(stage, 5, 5)
            mouseMove(area, 64, 5 + 24 * 4 + 12)
            tryCompare(dropdown, "highlighted_index", row, 5000, "back on the row from outside, the pointer takes it again")
            keyClick(Qt.Key_Escape)
        }

        // The choice.

        function test_choice_beside_the_label_or_under_it() {
            const choice = createTemporaryObject(choiceComponent, stage)
            const row = findChild(choice, "row")
            const holder = findChild(choice, "dropdown_holder")
            const needed = choice.dropdown_width + row.implicitWidth + 28
            choice.width = needed
            verify(!choice.stacked)
            compare(choice.implicitHeight, Math.max(row.implicitHeight + 4, 26))
            compare(holder.x, needed - 6 - choice.dropdown_width)
            compare(holder.y, 2)
            compare(row.x, 10)
            compare(row.width, needed - 28 - choice.dropdown_width)
            choice.width = needed - 1
            verify(choice.stacked)
            compare(choice.implicitHeight, row.implicitHeight + 28)
            compare(holder.y, choice.height - 24, "2 px above the bottom edge")
            compare(holder.x, choice.width - 6 - choice.dropdown_width, "at the trailing edge with its own width")
            compare(row.width, choice.width - 16)
            compare(findChild(choice, "description"), null, "the description is never a line")
            Look.right_to_left = true
            compare(holder.x, 6)
            compare(row.x, choice.width - 10 - row.width)
        }

        function test_choice_reports_every_choice_and_follows_its_page() {
            const item = createTemporaryObject(linkedChoice, stage)
            const dropdown = findChild(item.choice, "dropdown")
            compare(dropdown.current_index, 1)
            keys_of(dropdown).handle_key(fake(Qt.Key_Down))
            compare(item.page_value, 2)
            compare(item.choice.selected_index, 2)
            item.page_value = 0
            compare(dropdown.current_index, 0, "a later change of the page's value still shows")
        }

        function test_a_blocked_choice_cannot_be_changed() {
            PolicyLocks.locked_keys = " glass_style "
            const choice = createTemporaryObject(choiceComponent, stage, { selected_index: 1 })
            const dropdown = findChild(choice, "dropdown")
            compare(findChild(choice, "dropdown_holder").parent.opacity, 0.45)
            mouseClick(dropdown)
            compare(dropdown.list_handle, 0, "a click does not open it")
            verify(!keys_of(dropdown).enabled, "no focus, no keys, disabled for screen readers")
            keys_of(dropdown).handle_key(fake(Qt.Key_Down))
            compare(choice.selected_index, 1)
            compare(choice.chosen, [])
            mouseMove(choice, 50, 10)
            tryCompare(HoverState, "hovered_text", "Von der Firma festgelegt, hier nicht änderbar.")
        }

        // The text field.

        function test_text_field_box_width_data() {
            return [
                { tag: "no placeholder, room", pw: 0, w: 500, lw: 100, field: 170 },
                { tag: "no placeholder, narrowing", pw: 0, w: 250, lw: 100, field: 121 },
                { tag: "no placeholder, at the compact width", pw: 0, w: 229, lw: 100, field: 100 },
                { tag: "no placeholder, below it: natural", pw: 0, w: 228, lw: 100, field: 170 },
                { tag: "a long placeholder", pw: 400, w: 900, lw: 100, field: 260 },
                { tag: "a long placeholder, narrowing", pw: 300, w: 420, lw: 100, field: 260 },
                { tag: "a middle placeholder", pw: 200.2, w: 700, lw: 100, field: 218 },
            ]
        }
        function test_text_field_box_width(data) {
            compare(SettingsParts.text_field_width(data.pw, data.w, data.lw), data.field)
        }

        function test_placeholder_size_data() {
            return [
                { tag: "fits", field: 116, pw: 100, size: 12 },
                { tag: "shrinks", field: 16 + 100 * 11 / 12, pw: 100, size: 11 },
                { tag: "twice too wide: 6 is raised to 10", field: 66, pw: 100, size: 10 },
                { tag: "no placeholder", field: 170, pw: 0, size: 12 },
            ]
        }
        function test_placeholder_size(data) {
            compare(SettingsParts.placeholder_font_size(data.field, data.pw), data.size)
        }

        function test_text_field_commits_on_return_and_on_focus_loss_after_an_edit() {
            const item = createTemporaryObject(fieldComponent, stage)
            const input = findChild(item.field, "input")
            mouseClick(input)
            verify(input.activeFocus)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            compare(item.field.text, "ab", "every keystroke reaches the page")
            compare(item.commits, 0)
            keyClick(Qt.Key_Return)
            compare(item.commits, 1)
            findChild(item.other, "keys").forceActiveFocus(Qt.TabFocusReason)
            compare(item.commits, 1, "no edit since Return: leaving commits nothing")
            mouseClick(input)
            keyClick(Qt.Key_C)
            keyClick(Qt.Key_Tab)
            verify(!input.activeFocus)
            compare(item.commits, 2, "typed text is committed when the focus leaves")
            compare(item.field.text, "abc")
            item.field.commit_pending()
            compare(item.commits, 2)
        }

        // Pasted (inserted as an edit) at the cursor, between "ab" and "c".
        function test_a_line_break_put_into_a_text_field_becomes_a_space_data() {
            return [
                { tag: "line feed", pasted: "eins\nzwei", shown: "abeins zweic" },
                { tag: "carriage return and line feed", pasted: "eins\r\nzwei\r\n", shown: "abeins zwei c" },
                { tag: "carriage return", pasted: "eins\rzwei", shown: "abeins zweic" },
                { tag: "line and paragraph separators", pasted: "eins\u2028zwei\u2029drei", shown: "abeins zwei dreic" },
                { tag: "two breaks", pasted: "eins\n\nzwei", shown: "abeins  zweic" },
                { tag: "none", pasted: "eins zwei", shown: "abeins zweic" },
            ]
        }

        function test_a_line_break_put_into_a_text_field_becomes_a_space(data) {
            const item = createTemporaryObject(fieldComponent, stage)
            const input = findChild(item.field, "input")
            mouseClick(input)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            keyClick(Qt.Key_C)
            keyClick(Qt.Key_Left)
            input.insert(input.cursorPosition, data.pasted)
            compare(input.text, data.shown)
            compare(item.field.text, data.shown, "what the page takes is what the box shows")
            compare(input.cursorPosition, data.shown.length - 1, "the cursor stays behind the pasted text")
            keyClick(Qt.Key_Return)
            compare(item.commits, 1)
            compare(item.field.text, data.shown)
        }

        function test_a_value_with_a_line_break_from_the_page_is_shown_unchanged() {
            const item = createTemporaryObject(fieldComponent, stage)
            item.field.text = "eins\nzwei"
            compare(findChild(item.field, "input").text, "eins\nzwei", "a hand-edited config.toml is not changed by showing it")
            compare(item.field.text, "eins\nzwei")
        }

        function test_a_value_written_while_an_edit_is_pending_leaves_the_typed_text() {
            const item = createTemporaryObject(fieldComponent, stage)
            const input = findChild(item.field, "input")
            mouseClick(input)
            item.field.text = "von außen"
            compare(input.text, "von außen", "focused without an edit, the box shows the new value")
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_X)
            item.field.text = "wieder von außen"
            compare(input.text, "von außenx", "the typed text stays")
            compare(item.field.text, "von außenx")
            compare(item.commits, 0)
            keyClick(Qt.Key_Return)
            compare(item.commits, 1)
            compare(item.field.text, "von außenx", "what was typed is committed")
            item.field.text = "danach"
            compare(input.text, "danach", "once committed, a new value shows")
        }

        // Where the box shows the value's first letter: 0 when scrolled to the start.
        function start_offset(input) {
            return input.positionToRectangle(0).x
        }

        function test_an_unfocused_long_value_shows_its_start() {
            const item = createTemporaryObject(fieldComponent, stage)
            const input = findChild(item.field, "input")
            const value = "pdf, odt, ods, odp, docx, xlsx, pptx, txt, md, png, jpg"
            item.field.text = value
            verify(input.contentWidth > input.width, "the value is wider than the box")
            compare(start_offset(input), 0, "at opening")
            mouseClick(input)
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_Comma)
            verify(start_offset(input) < 0, "typing at the end shows the end")
            findChild(item.other, "keys").forceActiveFocus(Qt.TabFocusReason)
            compare(item.field.text, value + ",")
            compare(start_offset(input), 0, "after editing ends")
            item.field.text = value + ", svg"
            compare(start_offset(input), 0, "a value written from outside")
        }

        function test_text_field_placeholder_comes_and_goes_with_the_focus() {
            const item = createTemporaryObject(fieldComponent, stage)
            const input = findChild(item.field, "input")
            verify(findChild(item.field, "placeholder") !== null)
            mouseClick(input)
            tryVerify(() => findChild(item.field, "placeholder") === null, 2000, "an empty focused field shows none")
            findChild(item.other, "keys").forceActiveFocus(Qt.TabFocusReason)
            tryVerify(() => findChild(item.field, "placeholder") !== null)
        }

        function test_text_field_error_and_layout() {
            const item = createTemporaryObject(fieldComponent, stage)
            const field = item.field
            const row = findChild(field, "row")
            const area = findChild(field, "field_area")
            compare(area.x, 400 - 6 - field.field_width)
            compare(row.width, 400 - 28 - field.field_width)
            const plain = field.implicitHeight
            field.error = "Ungültig"
            compare(findChild(field, "description").text, "Ungültig")
            compare(findChild(field, "description").color, Qt.color("#ff3b30"))
            verify(field.implicitHeight >= 36 && field.implicitHeight >= plain)
            compare(findChild(field, "input").Accessible.description, "Ungültig")
            field.error = ""
            compare(findChild(field, "input").Accessible.description, "Leer = Ordnername", "falls back to the note")
            field.width = row.implicitWidth + 28 + 99
            verify(field.stacked, "moves under the label")
            compare(field.implicitHeight, row.implicitHeight + 28)
            compare(area.y, field.height - 24)
            Look.right_to_left = true
            compare(area.x, 6)
        }

        function test_a_disabled_or_blocked_text_field_takes_no_input() {
            const item = createTemporaryObject(fieldComponent, stage)
            const field = item.field
            const input = findChild(field, "input")
            field.enabled = false
            compare(findChild(field, "label").color, Qt.color("#40000000"))
            compare(findChild(field, "box").opacity, 0.4)
            mouseClick(input)
            keyClick(Qt.Key_X)
            compare(field.text, "")
            field.enabled = true
            field.key = "root_name"
            PolicyLocks.locked_keys = " root_name "
            compare(field.opacity, 0.45)
            verify(!input.enabled)
            mouseClick(input)
            keyClick(Qt.Key_X)
            compare(field.text, "")
        }

        // The number setting and its slider.

        function test_requested_values_data() {
            return [
                { tag: "End", v: 1000, min: 0, max: 1000, step: 10, value: 1000 },
                { tag: "Page Up from 950 is clamped", v: 1050, min: 0, max: 1000, step: 10, value: 1000 },
                { tag: "Home", v: 0, min: 0, max: 1000, step: 10, value: 0 },
                { tag: "half a step rounds away from zero", v: 150, min: 100, max: 5000, step: 100, value: 200 },
                { tag: "just below half a step", v: 149.9, min: 100, max: 5000, step: 100, value: 100 },
                { tag: "near the maximum", v: 4987, min: 100, max: 5000, step: 50, value: 5000 },
                { tag: "below the minimum", v: 20, min: 100, max: 5000, step: 50, value: 100 },
                { tag: "not a number is the maximum", v: NaN, min: 5, max: 100, step: 5, value: 100 },
                { tag: "an empty range", v: 30, min: 7, max: 7, step: 1, value: 7 },
                { tag: "the grid starts at the minimum", v: 12, min: 1, max: 6, step: 1, value: 6 },
                { tag: "steps held to 32 bits", v: 1e12, min: 0, max: 1e12, step: 0.001, value: 2147483647 * 0.001 },
            ]
        }
        function test_requested_values(data) {
            fuzzyCompare(SettingsParts.slider_value(data.v, data.min, data.max, data.step), data.value, 1e-6)
        }

        function test_pointer_values_data() {
            return [
                { tag: "left end", x: 11, width: 100, rtl: false, value: 0 },
                { tag: "left of the track", x: -30, width: 100, rtl: false, value: 0 },
                { tag: "right end", x: 89, width: 100, rtl: false, value: 1000 },
                { tag: "middle", x: 50, width: 100, rtl: false, value: 500 },
                { tag: "on the grid", x: 30, width: 100, rtl: false, value: 250 },
                { tag: "right to left: left end is the maximum", x: 11, width: 100, rtl: true, value: 1000 },
                { tag: "right to left: right end is the minimum", x: 95, width: 100, rtl: true, value: 0 },
                { tag: "a slider no wider than 23 px", x: 12, width: 23, rtl: false, value: 1000 },
            ]
        }
        function test_pointer_values(data) {
            compare(SettingsParts.slider_value_at(data.x, data.width, 0, 1000, 50, data.rtl), data.value)
        }

        function test_a_screen_readers_value_goes_through_the_value_rule() {
            const number = createTemporaryObject(numberComponent, stage, { minimum: 100, maximum: 5000, step: 100, value: 100 })
            const keys = keys_of(findChild(number, "slider"))
            keys.value = 150
            compare(number.value, 200, "half a step above the minimum rounds away from zero")
            compare(keys.value, 200)
            compare(number.reports, 1)
            keys.value = 149
            compare(number.value, 100)
            compare(keys.value, 100, "reads back the snapped value")
            compare(number.reports, 2)
        }

        function test_keys_report_every_press() {
            const number = createTemporaryObject(numberComponent, stage, { value: 950 })
            const slider = findChild(number, "slider")
            const keys = keys_of(slider)
            keys.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_PageUp)
            compare(number.value, 1000)
            keyClick(Qt.Key_End)
            compare(number.value, 1000)
            compare(number.reports, 2, "also when the value did not change")
            keyClick(Qt.Key_Home)
            compare(number.value, 0)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Up)
            compare(number.value, 20)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Left)
            compare(number.value, 0)
            compare(findChild(number, "value_text").text, "0 ms")
            compare(number.reports, 7)
            const other = fake(Qt.Key_A)
            keys.handle_key(other)
            verify(!other.accepted)
        }

        function test_pointer_drags_along_the_grid_and_reports_on_release() {
            const number = createTemporaryObject(numberComponent, stage)
            const slider = findChild(number, "slider")
            mousePress(slider, 50, 11)
            compare(number.value, 500, "a press on the track jumps the thumb")
            mouseMove(slider, 30, 11)
            compare(number.value, 240)
            compare(number.reports, 0)
            mouseRelease(slider, 30, 11)
            compare(number.reports, 1)
            verify(keys_of(slider).activeFocus && !keys_of(slider).show_focus)
            mousePress(slider, 80, 11, Qt.RightButton)
            mouseRelease(slider, 80, 11, Qt.RightButton)
            compare(number.value, 240, "another button does nothing")
            compare(number.reports, 1)
        }

        function test_slider_parts_and_right_to_left() {
            const number = createTemporaryObject(numberComponent, stage, { value: 250 })
            const slider = findChild(number, "slider")
            compare(findChild(slider, "fill").width, 78 * 0.25 + 11)
            compare(findChild(slider, "thumb").x, 78 * 0.25)
            Look.right_to_left = true
            compare(findChild(slider, "fill").x, 100 - (78 * 0.25 + 11), "the fill grows from the right")
            compare(findChild(slider, "thumb").x, 78 * 0.75)
            keys_of(slider).forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Left)
            compare(number.value, 260, "Left increases")
            compare(findChild(number, "field_area").x, 6)
            compare(slider.x, 62)
        }

        function test_number_without_unit_narrow_and_blocked() {
            const number = createTemporaryObject(numberComponent, stage, { unit: "", minimum: 1, maximum: 6, step: 1, value: 3 })
            compare(findChild(number, "value_text").text, "3")
            const row = findChild(number, "row")
            number.width = row.implicitWidth + 162 + 27
            verify(number.stacked)
            compare(number.implicitHeight, row.implicitHeight + number.area_height + 6)
            PolicyLocks.locked_keys = " open_delay_ms "
            compare(number.opacity, 0.45)
            const slider = findChild(number, "slider")
            verify(!keys_of(slider).enabled)
            mouseClick(slider, 80, 11)
            compare(number.value, 3)
            // A screen reader writes the value it wants.
            keys_of(slider).value = 5
            compare(number.value, 3)
            compare(keys_of(slider).value, 3, "and reads back the value in force")
            compare(number.reports, 0)
        }

        // The setting by kind.

        function test_kind_picks_the_control() {
            const row = createTemporaryObject(kindComponent, stage, { kind: 0 })
            compare(row.control.label, "Beim Anmelden starten")
            verify(row.implicitHeight >= 22)
            row.kind = 2
            tryVerify(() => row.control && findChild(row.control, "input") !== null)
            compare(findChild(row.control, "input").text, "Inhalt", "the text field shows the record's text")
            row.kind = 3
            tryCompare(row, "implicitHeight", 0)
            compare(row.control, null)
            row.kind = 1
            tryVerify(() => row.control !== null)
            row.shown = false
            tryCompare(row, "implicitHeight", 0)
        }

        function test_kind_changes_and_enabled() {
            const row = createTemporaryObject(kindComponent, stage, { kind: 0 })
            mouseClick(findChild(row.control, "box"))
            compare(row.checked, true)
            compare(row.changes, 1)
            row.kind = 1
            tryVerify(() => row.control && findChild(row.control, "dropdown") !== null)
            row.enabled = false
            const dropdown = findChild(row.control, "dropdown")
            verify(keys_of(dropdown).enabled, "a choice row is not turned off")
            keys_of(dropdown).handle_key(fake(Qt.Key_Down))
            compare(row.selected_index, 1)
            compare(row.changes, 2)
            row.kind = 0
            tryVerify(() => row.control && findChild(row.control, "box") !== null)
            compare(row.control.checked, true, "the record's value survives the switch")
            verify(!row.control.interactive)
        }
    }
}
