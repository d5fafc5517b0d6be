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

    // A first level of the width the program gives a desktop of short names.
    Component {
        id: narrowLevelComponent
        LevelView {
            level_width: 160
            max_level_height: 400
            window_height: 500
            measure_row_height: 26
            base_row_height: 26
            icon_size: 16
            is_active: true
            scale_factor: 1
            notice_space: true
        }
    }

    SignalSpy { id: activatedSpy; signalName: "activated" }
    TextMetrics { id: line_metrics; font.pixelSize: 11 }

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

        property bool feedback_before: true
        function initTestCase() { feedback_before = MenuGlobals.show_function_key_feedback }

        function cleanup() {
            MenuGlobals.show_count_of_elements_below = true
            MenuGlobals.show_function_key_feedback = feedback_before
            Theme.colour_scheme_mode = 0
            Look.reduce_motion = false
            Look.border_width = 1
            MenuGlobals.search_bar_at_bottom = false
            UiContext.language = 0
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

        // Alone (as in the settings' sample menu) the footer keeps its one line; a level's footer
        // lets a note too long for it go on to more lines, and a note that fits as it was.
        function test_long_notes_data() {
            const long_note = "Dieser Ordner antwortet seit einer langen Weile nicht mehr auf Anfragen"
            return [
                { tag: "one line only", text: long_note, whole: false, wraps: false },
                { tag: "note that fits", text: "Ordner antwortet nicht", whole: true, wraps: false },
                { tag: "long note", text: long_note, whole: true, wraps: true },
                { tag: "long link", text: long_note, link: true, whole: true, wraps: true },
            ]
        }
        function test_long_notes(data) {
            const footer = make({ notice_text: data.text, notice_has_action: data.link === true },
                                { whole_notice: data.whole })
            compare(footer.wraps, data.wraps)
            compare(footer.truncated, !data.wraps && footer.implicitWidth > footer.width)
            if (!data.wraps) {
                compare(footer.wrapMode, Text.NoWrap)
                compare(footer.extra_height, 0)
                return
            }
            verify(footer.lineCount >= 2)
            // Every line beyond the first, in whole pixels.
            compare(footer.extra_height, Math.ceil(footer.contentHeight * (footer.lineCount - 1) / footer.lineCount))
            // The counts never wrap: they are no note.
            footer.level.notice_text = ""
            compare(footer.wraps, false)
            compare(footer.extra_height, 0)
        }

        // The search hint in the 26 px a 90 px menu leaves its footer, in every language of the
        // texts table: lines break between words only (Qt's own wrapping made "Einf / ach / tipp /
        // en"), a word too long for a line ends in "…", and no line is wider than the footer.
        function test_search_hint_in_a_narrow_footer_data() {
            const rows = []
            for (let language = 0; language < 28; ++language) rows.push({ tag: "language " + language, language: language })
            return rows
        }
        function test_search_hint_in_a_narrow_footer(data) {
            UiContext.language = data.language
            const hint = Texts.type_to_search_hint
            const footer = make({ notice_text: hint }, { whole_notice: true, width: 26 })
            const words = hint.split(" ")
            let shown = []
            let from = 0
            let after_cut = false
            for (const line of footer.text.split("\n")) {
                line_metrics.text = line
                verify(line_metrics.advanceWidth <= footer.width + 0.5,
                       "a line " + Math.round(line_metrics.advanceWidth) + " px wide in 26: " + line)
                const cut = line.endsWith("\u2026")
                const kept = cut ? line.slice(0, -1) : line
                // Where words have no spaces between them (Chinese, Japanese, Thai) the language's
                // own breaks hold: the lines keep the hint's order (after a cut line the next
                // begins further on, not known where).
                if (words.length === 1) {
                    const at = hint.indexOf(kept, from)
                    verify(at >= 0 && (after_cut || at === from), "out of order: " + line)
                    from = at + kept.length
                    after_cut = cut
                    continue
                }
                // Only a line's last word may be cut, and only where the word begins.
                const parts = kept.split(" ")
                for (let i = 0; i < parts.length; ++i) {
                    const word = words[shown.length]
                    if (cut && i === parts.length - 1) verify(word.startsWith(parts[i]), line + " cuts into " + word)
                    else compare(parts[i], word, "a word split: " + line)
                    shown.push(word)
                }
            }
            if (words.length === 1) verify(after_cut || from === hint.length, "the hint's end is missing")
            else compare(shown.join(" "), hint, "every word has its place")
            // The whole hint stays the screen reader's and the tooltip's.
            compare(findChild(footer, "footer_label_node").Accessible.name, hint)
        }

        // The German hint as the narrow footer shows it.
        function test_search_hint_in_a_narrow_footer_picture() {
            const footer = make({ notice_text: Texts.type_to_search_hint }, { whole_notice: true, width: 26,
                                                                             height: 100 })
            waitForRendering(footer)
            grabImage(footer).save(PictureCheck.grab_path("search_hint_narrow"))
            compare(PictureCheck.compare("search_hint_narrow"), "")
        }

        // Resting the pointer on a note shows it whole as the tooltip, and a changed note changes it.
        function test_note_tooltip_data() {
            return [{ tag: "note", link: false }, { tag: "link", link: true }]
        }
        function test_note_tooltip(data) {
            const text = "Dieser Ordner antwortet seit einer langen Weile nicht mehr auf Anfragen"
            const footer = make({ notice_text: text, notice_has_action: data.link }, { whole_notice: true })
            const area = findChild(footer, "footer_tooltip_area")
            verify(area)
            mouseMove(footer, 40, 10)
            mouseMove(footer, 42, 10)
            tryVerify(() => area.tooltip_shown, 5000, "the tooltip shows")
            compare(area.tooltip_popup.label, text)
            footer.level.notice_text = "Ordner antwortet nicht"
            compare(area.tooltip_popup.label, "Ordner antwortet nicht")
            footer.level.notice_text = ""
            tryVerify(() => !area.tooltip_shown, 5000, "no note, no tooltip")
            verify(!findChild(make({ entry_count: 2 }), "footer_tooltip_area").enabled_tips, "counts have no tooltip")
        }

        // In a level of the program's default width the trash question and the offer to undo a
        // paste do not fit the footer's line: the level reports the further lines, the menu
        // grows it by them, and the notice shows whole. A note that fits asks for nothing.
        function test_long_notices_in_a_level_data() {
            return [
                { tag: "notice_trash_question_light", mode: 1, link: false,
                  text: "Move “Einkaufsliste.txt” to the trash? Press the key again" },
                { tag: "notice_paste_offer_light", mode: 1, link: true,
                  text: "“Paste Test.txt” copied to “Schreibtisch” · Undo (Ctrl+Z)" },
                { tag: "notice_paste_offer_dark", mode: 2, link: true,
                  text: "“Paste Test.txt” copied to “Schreibtisch” · Undo (Ctrl+Z)" },
                { tag: "fits", mode: 1, link: false, text: "Copied" },
            ]
        }
        function test_long_notices_in_a_level(data) {
            Theme.colour_scheme_mode = data.mode
            Look.reduce_motion = true
            MenuGlobals.show_count_of_elements_below = false
            MenuGlobals.show_function_key_feedback = true
            const fixture = LevelFixture.level(3, 26)
            const names = ["Einkaufsliste.txt", "Notizen.txt", "Zettel.txt"]
            for (let i = 0; i < names.length; ++i) fixture.set_row(i, { name: names[i] })
            const base_height = 143
            const level = createTemporaryObject(narrowLevelComponent, stage, {
                rows: fixture.rows, lines: fixture.lines, line_steps: fixture.line_steps,
                lines_height: fixture.lines_height, entry_count: 3, content_height: base_height })
            verify(level)
            // What the menu does with the report.
            const reports = []
            level.notice_height_changed.connect((index, extra) => {
                reports.push(extra)
                level.notice_extra = extra
                level.content_height = base_height + extra
            })
            const footer = findChild(level, "footer")
            compare(footer.height, 20)
            level.notice_has_action = data.link
            level.notice_text = data.text
            if (data.tag === "fits") {
                tryVerify(() => reports.length > 0)
                compare(reports, [0])
                compare(footer.height, 20)
                verify(!footer.wraps)
                return
            }
            tryVerify(() => level.notice_extra > 0, 5000, "the level reports the notice's further lines")
            compare(level.notice_extra, footer.extra_height)
            compare(footer.height, 20 + footer.extra_height)
            verify(footer.contentHeight <= footer.height, "every line shows")
            compare(findChild(level, "footer_cell").y + footer.height, level.height - (Look.border_width - 1))
            waitForRendering(level)
            grabImage(level).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
            // The menu is told when the notice has gone, and again at another width, where the
            // room it keeps may no longer fit what the footer shows.
            level.notice_text = ""
            tryVerify(() => reports[reports.length - 1] === 0, 5000, "the level reports that no lines are left")
            const told = reports.length
            level.level_width = 320
            tryVerify(() => reports.length > told, 5000, "the level reports again at its new width")
            compare(reports[reports.length - 1], 0)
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
