import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

Item {
    id: stage
    width: 400
    height: 500

    // Stands in for a level: the fields the footer reads.
    Component {
        id: levelComponent
        LevelViewBase {
            notice_text: ""
            notice_has_action: false
            notice_is_error: false
            entry_count: 3
            folder_count: 1
            filtered: false
        }
    }
    Component {
        id: footerComponent
        MenuFooter { width: 220; height: 20 }
    }
    Component {
        id: levelViewComponent
        LevelView {
            level_width: 240
            max_level_height: 400
            window_height: 500
            measure_row_height: 24
            base_row_height: 24
        }
    }

    SignalSpy { id: activatedSpy; signalName: "activated" }

    TestCase {
        name: "MenuFooter"
        when: windowShown

        function make(level_props, footer_props) {
            const level = createTemporaryObject(levelComponent, stage, level_props || {})
            const footer = createTemporaryObject(footerComponent, stage, Object.assign({ level: level }, footer_props || {}))
            activatedSpy.clear()
            activatedSpy.target = footer
            return footer
        }

        function cleanup() {
            MenuGlobals.show_count_of_elements_below = true
            Look.border_width = 1
            MenuGlobals.search_bar_at_bottom = false
        }

        // Which of the three accessibility and focus parts exist, by the footer's state.
        function test_parts_data() {
            return [
                { tag: "counts", level: {}, focus: false, parts: ["footer_label_node"] },
                { tag: "nothing shown", level: {}, counts: false, focus: false, parts: [] },
                { tag: "note without action", level: { notice_text: "Ordner antwortet nicht" }, focus: true,
                  parts: ["footer_label_node"] },
                { tag: "link", level: { notice_text: "Rückgängig", notice_has_action: true }, focus: false,
                  parts: ["footer_button_node"] },
                { tag: "link with focus", level: { notice_text: "Rückgängig", notice_has_action: true }, focus: true,
                  parts: ["footer_focus_ring"] },
            ]
        }
        function test_parts(data) {
            MenuGlobals.show_count_of_elements_below = data.counts !== false
            const footer = make(data.level, { has_focus: data.focus })
            for (const name of ["footer_label_node", "footer_button_node", "footer_focus_ring"])
                compare(findChild(footer, name) !== null, data.parts.indexOf(name) >= 0, name)
            for (const name of data.parts) {
                const part = findChild(footer, name)
                compare(part.width, footer.width)
                compare(part.height, footer.height)
                if (name !== "footer_focus_ring") compare(part.Accessible.name, footer.text)
            }
        }

        function test_counts_and_note_texts() {
            const footer = make({ entry_count: 2, folder_count: 1 })
            compare(footer.text, "1 Ordner, 1 Datei")
            compare(footer.color, Theme.secondary_text)
            footer.level.filtered = true
            compare(footer.text, "1 Ordner, 1 Datei · gefiltert")
            footer.level.notice_text = "Ordner antwortet nicht"
            footer.level.notice_is_error = true
            compare(footer.text, "Ordner antwortet nicht")
            compare(footer.color, Theme.warning)
            // A note without action does not react to the pointer.
            mouseClick(footer, 50, 10)
            compare(activatedSpy.count, 0)
            compare(findChild(footer, "footer_pointer").cursorShape, Qt.ArrowCursor)
        }

        function test_link_note() {
            const footer = make({ notice_text: "Rückgängig", notice_has_action: true })
            compare(footer.color, Theme.accent)
            compare(findChild(footer, "footer_pointer").cursorShape, Qt.PointingHandCursor)
            mouseMove(footer, 50, 10)
            const lit = Theme.dark ? Qt.lighter(Theme.accent, 1.25) : Qt.darker(Theme.accent, 1.25)
            tryVerify(() => String(footer.color) === String(lit), 5000, "the link lights up")
            mouseClick(footer, 50, 10)
            compare(activatedSpy.count, 1)
            // The screen reader's default action runs the same action, once per request.
            findChild(footer, "footer_button_node").Accessible.pressAction()
            compare(activatedSpy.count, 2)

            // The focus ring takes the button's place and gives it back.
            footer.has_focus = true
            tryVerify(() => !findChild(footer, "footer_button_node"))
            const ring = findChild(footer, "footer_focus_ring")
            compare(ring.radius, 3)
            compare(ring.border.width, 1)
            compare(ring.border.color, Theme.accent)
            // No longer a link while focused: the ring goes and the line is text again.
            footer.level.notice_has_action = false
            tryVerify(() => !findChild(footer, "footer_focus_ring"))
            verify(findChild(footer, "footer_label_node"))
        }

        function test_long_text_is_elided() {
            const footer = make({ notice_text: "Dieser Ordner antwortet seit einer langen Weile nicht mehr auf Anfragen" })
            verify(footer.truncated)
        }

        // The level places the footer and the bottom search line.
        function test_in_a_level() {
            const fixture = LevelFixture.level(3, 24)
            const level = createTemporaryObject(levelViewComponent, stage, {
                rows: fixture.rows, lines: fixture.lines, line_steps: fixture.line_steps, lines_height: fixture.lines_height,
                entry_count: 3, folder_count: 1, notice_text: "Rückgängig", notice_has_action: true })
            const footer = findChild(level, "footer")
            compare(footer.text, "Rückgängig")
            compare(footer.alignment, 3)
            let acted = -1
            level.notice_action.connect((index) => { acted = index })
            mouseClick(footer, footer.width / 2, footer.height / 2)
            compare(acted, 0)
        }

        function test_bottom_search_line_data() {
            return [
                { tag: "border 1", border: 1, x: 0, width: 240 },
                { tag: "border 3", border: 3, x: 2, width: 236 },
            ]
        }
        function test_bottom_search_line(data) {
            Look.border_width = data.border
            MenuGlobals.search_bar_at_bottom = true
            const fixture = LevelFixture.level(3, 24)
            const level = createTemporaryObject(levelViewComponent, stage, {
                rows: fixture.rows, lines: fixture.lines, line_steps: fixture.line_steps, lines_height: fixture.lines_height,
                search_text: "bild" })
            const line = findChild(level, "level_search_field")
            verify(line)
            compare(line.x, data.x)
            compare(line.width, data.width)
            compare(line.height, 30)
            const field = findChild(line, "search_field")
            compare(field.x, 8)
            compare(field.width, data.width - 16)
            compare(field.search_text, "bild")
            verify(!field.on_header)
            level.search_text = ""
            tryVerify(() => !findChild(level, "level_search_field"))
        }

        function test_search_in_the_header() {
            const fixture = LevelFixture.level(3, 24)
            const level = createTemporaryObject(levelViewComponent, stage, {
                rows: fixture.rows, lines: fixture.lines, line_steps: fixture.line_steps, lines_height: fixture.lines_height,
                search_text: "bild" })
            verify(!findChild(level, "level_search_field"))
            const field = findChild(level, "header_search_field")
            verify(field)
            verify(field.on_header)
            compare(field.width, 240 - 16)
            compare(field.search_text, "bild")
        }
    }
}
