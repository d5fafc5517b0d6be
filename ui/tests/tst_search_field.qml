import QtQuick
import QtTest
import Korvelin
import Korvelin.App

Item {
    id: stage
    width: 400
    height: 300

    Component {
        id: fieldComponent
        SearchField {
            width: 200
            height: 24
            on_header: false
        }
    }

    // Stands in for a level: the search state and the callbacks a level view carries.
    Component {
        id: levelComponent
        LevelViewBase {
            level_index: 2
            search_text: "bild"
            composition_text: ""
            search_selected: false
            is_active: false
            keys_focused: true
            window_font_size: 0
            scale_factor: 1
            base_row_height: 24
            property var calls: []
            onSearch_cleared: (level) => calls.push("cleared " + level)
            onLevel_activated: (level) => calls.push("activated " + level)
            onApp_menu_requested: (level, x, y, kind) => calls.push("menu " + level + " " + kind)
            onTouch_focus_requested: calls.push("tap " + level_index)
        }
    }
    Component {
        id: headerFieldComponent
        HeaderSearchField { header_width: 240 }
    }
    Component {
        id: boxComponent
        LevelSearchBox { width: 200; height: 24; on_header: false }
    }

    SignalSpy { id: pressedSpy; signalName: "pressed" }
    SignalSpy { id: menuSpy; signalName: "menu_requested" }
    SignalSpy { id: tappedSpy; signalName: "tapped" }
    SignalSpy { id: clearSpy; signalName: "clear_clicked" }

    TestCase {
        name: "SearchField"
        when: windowShown

        function make(props) {
            const field = createTemporaryObject(fieldComponent, stage, props || {})
            for (const spy of [pressedSpy, menuSpy, tappedSpy, clearSpy]) {
                spy.clear()
                spy.target = field
            }
            return field
        }

        function cleanup() {
            Look.right_to_left = false
            MenuInteraction.search_switch = false
            MenuInteraction.header_footer_changes_allowed = true
        }

        function test_row_cells_data() {
            return [
                { tag: "left to right", rtl: false, icon: 9, content: 27, clear: 178 },
                { tag: "right to left", rtl: true, icon: 179, content: 28, clear: 4 },
            ]
        }
        function test_row_cells(data) {
            Look.right_to_left = data.rtl
            const field = make({ search_text: "bild" })
            compare(findChild(field, "magnifier").x, data.icon)
            compare(findChild(field, "magnifier").y, 6)
            compare(field.content_width, 145)
            compare(findChild(field, "search_content").x, data.content)
            compare(findChild(field, "clear_button").mapToItem(field, 0, 0).x, data.clear)
            const text = findChild(field, "search_text")
            compare(text.horizontalAlignment, data.rtl ? Text.AlignRight : Text.AlignLeft)
        }

        function test_caret_follows_text_and_composition() {
            const field = make({ keyboard_active: true })
            const caret = findChild(field, "caret")
            verify(caret.visible)
            compare(caret.x, 0)

            field.search_text = "bild"
            compare(caret.x, field.text_width)
            verify(field.text_width > 0)

            field.composition_text = "日本"
            const composition = findChild(field, "composition_text")
            verify(composition.visible)
            compare(composition.x, field.text_width)
            const underline = findChild(field, "composition_underline")
            verify(underline.visible)
            compare(underline.x, composition.x)
            compare(underline.width, field.composition_width)
            compare(underline.y, (field.height + field.line_height) / 2 - 1)
            compare(caret.x, field.text_width + field.composition_width)

            // A text wider than the cell: elided, the caret 1 before the cell's end.
            field.composition_text = ""
            field.search_text = "ein sehr langer Suchtext, der nicht in das Feld passt"
            compare(caret.x, field.content_width - 1)
            verify(findChild(field, "search_text").truncated)

            // Mirrored: the caret left of the composition text.
            Look.right_to_left = true
            field.search_text = "ab"
            field.composition_text = "c"
            compare(caret.x, field.content_width - field.caret_x - 1)
            compare(composition.x, field.content_width - field.composition_x - field.composition_width)
        }

        function test_whole_text_selected_hides_the_caret() {
            const field = make({ keyboard_active: true, search_text: "bild", text_selected: true })
            verify(!findChild(field, "caret").visible)
            const mark = findChild(field, "search_selection")
            verify(mark)
            compare(mark.width, field.text_width + 4)
            compare(mark.x, -2)
            compare(mark.height, field.line_height + 2)

            // Typing replaces the selection: the caret comes back, solid.
            field.caret_shown = false
            field.text_selected = false
            field.search_text = "x"
            verify(findChild(field, "caret").visible)
            verify(field.blinking)
            tryVerify(() => !findChild(field, "search_selection"))

            Look.right_to_left = true
            field.search_text = "bild"
            field.text_selected = true
            const mirrored = findChild(field, "search_selection")
            compare(mirrored.x, field.content_width - mirrored.width + 2)
        }

        function test_caret_blinks_then_stays() {
            const field = make({ keyboard_active: true })
            const caret = findChild(field, "caret")
            tryVerify(() => !caret.visible, 2000, "the caret blinks")
            tryVerify(() => !field.blinking, 8000, "the caret stops blinking")
            verify(caret.visible)
            field.search_text = "a"
            verify(field.blinking)
            verify(caret.visible)
        }

        function test_no_caret_without_keys() {
            const field = make({ keyboard_active: false, search_text: "bild" })
            verify(!findChild(field, "caret").visible)
        }

        function test_mouse_presses() {
            const field = make()
            mousePress(field, 100, 12, Qt.LeftButton)
            mouseRelease(field, 100, 12, Qt.LeftButton)
            compare(pressedSpy.count, 1)
            compare(tappedSpy.count, 0)
            mousePress(field, 100, 12, Qt.RightButton)
            mouseRelease(field, 100, 12, Qt.RightButton)
            compare(menuSpy.count, 1)
            const p = field.mapToItem(null, 100, 12)
            compare(menuSpy.signalArguments[0][0], Qt.point(p.x, p.y))
            compare(pressedSpy.count, 1)
        }

        function test_touch_taps_data() {
            return [
                { tag: "tap focuses search", allowed: true, move: 0, pressed: 0, tapped: 1 },
                { tag: "tap moved too far", allowed: true, move: 17, pressed: 0, tapped: 0 },
                { tag: "tap not allowed", allowed: false, move: 0, pressed: 1, tapped: 0 },
            ]
        }
        function test_touch_taps(data) {
            MenuInteraction.search_switch = data.allowed
            const field = make()
            const touch = touchEvent(field)
            touch.press(0, field, 50, 12).commit()
            if (data.move > 0) touch.move(0, field, 50 + data.move, 12).commit()
            touch.release(0, field, 50 + data.move, 12).commit()
            compare(pressedSpy.count, data.pressed)
            compare(tappedSpy.count, data.tapped)
            compare(menuSpy.count, 0)
        }

        function test_touch_hold_asks_for_the_menu() {
            const field = make()
            const touch = touchEvent(field)
            touch.press(0, field, 50, 12).commit()
            compare(pressedSpy.count, 1)
            tryCompare(menuSpy, "count", 1, 5000)
            touch.release(0, field, 50, 12).commit()
            compare(tappedSpy.count, 0)
        }

        function test_clear_button() {
            const field = make({ search_text: "bild" })
            const button = findChild(field, "clear_button")
            mouseClick(button, 9, 12)
            compare(clearSpy.count, 1)
            compare(pressedSpy.count, 0)
            compare(button.Accessible.name, "Suche leeren")
            // Pointed at: the cross takes the accent colour.
            const icon = findChild(button, "clear_icon")
            mouseMove(button, 9, 12)
            tryCompare(icon, "colour", Theme.accent)
            mouseMove(field, 50, 12)
            tryCompare(icon, "colour", field.icon_colour)

            field.static_clear_icon = true
            tryVerify(() => !findChild(field, "clear_button"))
            verify(findChild(field, "clear_icon"))
            mouseClick(field, field.width - 13, 12)
            compare(clearSpy.count, 1)
        }

        function test_accessible_label() {
            const field = make({ search_text: "bild" })
            compare(field.Accessible.name, "Suche: bild")
        }

        function test_level_wrapper_data() {
            return [
                { tag: "active level with keys", active: true, keys: true, caret: true },
                { tag: "another level has the keys", active: false, keys: true, caret: false },
                { tag: "keys outside the menu", active: true, keys: false, caret: false },
            ]
        }
        function test_level_wrapper(data) {
            const level = createTemporaryObject(levelComponent, stage, { is_active: data.active, keys_focused: data.keys })
            const box = createTemporaryObject(boxComponent, stage, { level: level })
            compare(box.search_text, "bild")
            compare(findChild(box, "caret").visible, data.caret)
        }

        function test_header_field_takes_the_header_colours() {
            const level = createTemporaryObject(levelComponent, stage)
            const header_field = createTemporaryObject(headerFieldComponent, stage, { level: level })
            compare(Qt.rect(header_field.x, header_field.y, header_field.width, header_field.height), Qt.rect(8, 2, 224, 24))
            verify(header_field.on_header)
            compare(header_field.text_colour, Theme.header_text)
            compare(header_field.icon_colour, Theme.header_secondary_text)
        }

        function test_level_wrapper_callbacks() {
            const level = createTemporaryObject(levelComponent, stage)
            const box = createTemporaryObject(boxComponent, stage, { level: level })
            // Clearing works for a level that does not have the keys.
            mouseClick(findChild(box, "clear_button"), 9, 12)
            mouseClick(box, 60, 12)
            mouseClick(box, 60, 12, Qt.RightButton)
            MenuInteraction.header_footer_changes_allowed = false
            mouseClick(box, 60, 12, Qt.RightButton)
            MenuInteraction.header_footer_changes_allowed = true
            MenuInteraction.search_switch = true
            const touch = touchEvent(box)
            touch.press(0, box, 50, 12).commit()
            touch.release(0, box, 50, 12).commit()
            compare(level.calls, ["cleared 2", "activated 2", "menu 2 1", "tap 2"])
        }
    }
}
