import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The parts of the preview window on their own: text and line rows, page rows, header
// badges and buttons, the information rows, the notice line, the archive listing, the media
// row and the picture view, against the worked values of their rules.
Item {
    id: stage
    width: 600
    height: 700

    Component { id: modelComponent; PreviewModel {} }
    Component { id: listComponent; ListModel {} }
    Component { id: textRowComponent; PreviewTextRow {} }
    Component { id: lineRowComponent; PreviewLineRow {} }
    Component { id: pageRowComponent; PreviewPageRow {} }
    Component { id: zoomBadgeComponent; ZoomBadge {} }
    Component { id: openButtonComponent; PreviewOpenButton {} }
    Component { id: copyButtonComponent; PreviewCopyButton {} }
    Component { id: cutNoteComponent; PreviewCutNote {} }
    Component { id: infoComponent; PreviewInfoColumn {} }
    Component { id: noticeComponent; PreviewNoticeLine {} }
    Component { id: listingComponent; ListingView {} }
    Component { id: mediaComponent; MediaPlayerRow {} }
    Component { id: pictureComponent; PictureView {} }
    Component { id: stripComponent; ResizeHandle {} }

    SignalSpy { id: spy }
    SignalSpy { id: spy2 }

    TestCase {
        id: test
        name: "PreviewParts"
        when: windowShown

        // Models outlive the parts that show them: they stay until the stage goes.
        function model(properties) {
            return modelComponent.createObject(stage, properties || {})
        }
        function rows(items) {
            const list = createTemporaryObject(listComponent, stage)
            for (const item of items)
                list.append(item)
            return list
        }
        function make(component, properties) {
            const made = createTemporaryObject(component, stage, properties)
            verify(made, "made")
            return made
        }
        function part(item, name) { return findChild(item, name) }
        function texts_of(column) {
            const found = []
            for (let i = 0; i < column.children.length; ++i) {
                const row = column.children[i]
                if (row.objectName !== "" && row.visible && row.label !== undefined)
                    found.push([row.objectName, row.label, row.value])
            }
            return found
        }

        function cleanup() {
            Look.colour_scheme_mode = 0
            for (const watching of [spy, spy2]) {
                watching.target = null
                watching.signalName = ""
                watching.clear()
            }
        }

        // --- text rows ---

        function test_text_rows_data() {
            return [
                { tag: "prose, empty line", prose: true, text: "", digits: 1, longest: 0 },
                { tag: "lines, 1,234 rows", prose: false, text: "x", digits: 4, longest: 1 },
                { tag: "lines, a line wider than the view", prose: false, text: "y", digits: 2, longest: 300 },
            ]
        }
        function test_text_rows(data) {
            const digit = 8
            const row = make(textRowComponent, { text: data.text, index: 6, prose: data.prose, view_width: 436,
                                                 line_number_width: data.digits * digit, digit_width: digit,
                                                 line_height: 15, longest_line: data.longest })
            const number = part(row, "number")
            const line = part(row, "line")
            if (data.prose) {
                verify(!number.visible, "prose has no line numbers")
                compare(row.text_x, 14)
                verify(row.row_height >= 19, "an empty prose line is at least 19 px")
                compare(row.row_width, 436)
                compare(line.wrapMode, Text.Wrap)
                return
            }
            verify(number.visible)
            compare(number.text, "7")
            compare(number.horizontalAlignment, Text.AlignRight)
            compare(number.width, data.digits * digit)
            compare(row.text_x, data.digits * digit + 20)
            compare(row.row_height, 15)
            compare(row.row_width, Math.max(436, digit * data.longest + data.digits * digit + 40))
            compare(line.wrapMode, Text.NoWrap)
            compare(line.font.family, "monospace")
        }

        function test_a_long_prose_line_wraps_within_the_view() {
            const row = make(textRowComponent, { text: "Wort ".repeat(80), index: 0, prose: true, view_width: 200 })
            compare(row.row_width, 200)
            compare(part(row, "line").width, 200 - 28)
            verify(row.row_height > 40, "the paragraph makes a tall row")
        }

        // A word wider than the view (a checksum) breaks inside itself where it must, so no
        // wrapping row draws past its width.
        function test_a_word_wider_than_the_view_breaks_data() {
            return [
                { tag: "prose", prose: true },
                { tag: "paragraph", kind: 0 },
                { tag: "heading", kind: 1, level: 1 },
                { tag: "list item", kind: 2, level: 1, marker: "•" },
                { tag: "quote", kind: 3 },
                { tag: "code line", kind: 4, plain: true },
                { tag: "labelled line", kind: 7, marker: "Betreff" },
            ]
        }
        function test_a_word_wider_than_the_view_breaks(data) {
            const text = "Summe: " + "0123456789abcdef".repeat(8)
            const row = data.prose
                ? make(textRowComponent, { text: text, index: 0, prose: true, view_width: 300 })
                : line({ kind: data.kind, level: data.level || 0, marker: data.marker || "", plain: data.plain || false,
                         text: text, view_width: 300 })
            const shown = part(row, "line")
            verify(shown.lineCount > 2, "the word is broken, not left on one line: " + shown.lineCount)
            verify(shown.contentWidth <= shown.width, "drawn " + shown.contentWidth + " px wide in " + shown.width)
            verify(shown.x + shown.width <= 300 - 14)
        }

        function test_text_rows_take_the_dark_look() {
            const row = make(textRowComponent, { text: "a", index: 0, line_number_width: 8, digit_width: 8, line_height: 15 })
            compare(part(row, "line").color, Qt.color("#1a1a1a"))
            compare(part(row, "number").color, Qt.color("#90000000"))
            Look.colour_scheme_mode = 2
            compare(part(row, "line").color, Qt.color("#ffffff"))
            compare(part(row, "number").color, Qt.color("#a0ffffff"))
        }

        // --- line rows ---

        function line(properties) {
            const values = { marker: "", text: "Text", kind: 0, level: 0, gap_before: false, bold: false, plain: false,
                             index: 0, view_width: 440 }
            for (const key in properties)
                values[key] = properties[key]
            return make(lineRowComponent, values)
        }

        function test_line_rows_data() {
            return [
                { tag: "list item at level 2", kind: 2, level: 2, marker: "•", text_x: 74, marker_x: 54 },
                { tag: "quote", kind: 3, text_x: 26 },
                { tag: "labelled line", kind: 7, marker: "Von", text_x: 110 },
                { tag: "code line", kind: 4, text_x: 22 },
                { tag: "unknown kind as a paragraph", kind: 9, text_x: 14 },
            ]
        }
        function test_line_rows(data) {
            const row = line({ kind: data.kind, level: data.level || 0, marker: data.marker || "" })
            compare(row.text_x, data.text_x)
            const text = part(row, "line")
            compare(text.x, data.text_x)
            if (data.marker_x !== undefined) {
                const marker = part(row, "marker")
                verify(marker.visible)
                compare(marker.x, data.marker_x)
                compare(marker.width, 20)
            }
            compare(part(row, "label").visible, data.kind === 7)
            compare(part(row, "quoteBar").visible, data.kind === 3)
            compare(part(row, "codeBox").visible, data.kind === 4)
            if (data.kind === 4) {
                compare(part(row, "codeBox").x, 14)
                compare(part(row, "codeBox").width, 440 - 28)
                compare(text.width, 440 - 22 - 22)
                compare(text.font.family, "monospace")
                compare(text.font.pixelSize, 13)
            }
            if (data.kind === 3)
                compare(text.color, Qt.color("#90000000"))
        }

        // Code and table lines show their characters; only styled rows read Markdown.
        function test_plain_and_styled_text_data() {
            const source = "# x **y** a*b*c ![p](q.png)"
            return [
                { tag: "code line", kind: 4, plain: true, bold: false, text: source, shown: source },
                { tag: "table header line", kind: 6, plain: true, bold: true, text: "| **a** | b*c*d |", shown: "| **a** | b*c*d |" },
                { tag: "paragraph", kind: 0, plain: false, bold: false, text: "a **b** c", shown: "a b c" },
                { tag: "heading ending in a star", kind: 1, plain: false, bold: true, text: "Stern *", shown: "Stern *" },
                { tag: "heading starting with an escaped mark", kind: 1, plain: false, bold: true, text: "\\* Hinweis", shown: "* Hinweis" },
                { tag: "heading ending in a backslash", kind: 1, plain: false, bold: true, text: "Pfad C:\\", shown: "Pfad C:\\" },
            ]
        }
        function test_plain_and_styled_text(data) {
            const row = line({ kind: data.kind, plain: data.plain, bold: data.bold, text: data.text })
            const text = part(row, "line")
            compare(text.getText(0, text.length), data.shown)
            compare(text.font.bold, data.bold)
            // The same row turned into the other kind reads its text by the new rule.
            row.plain = !data.plain
            const other = text.getText(0, text.length)
            if (data.plain)
                verify(other !== data.text, "styled again: " + other)
            else
                compare(other, data.text)
        }

        function test_task_boxes_data() {
            return [
                { tag: "done", marker: "☑", kind: 2, ticked: true },
                { tag: "open task on a paragraph line", marker: "☐", kind: 0, ticked: false },
            ]
        }
        function test_task_boxes(data) {
            const row = line({ kind: data.kind, level: 1, marker: data.marker })
            const box = part(row, "taskBox")
            verify(box.visible)
            verify(!part(row, "marker").visible, "no bullet text for a task")
            compare(box.x, 1 * 20 + 14)
            compare(box.y, row.text_y + 3)
            compare(box.width, 13)
            compare(part(box, "tick").visible, data.ticked)
            if (data.ticked)
                compare(box.color, Look.accent)
            else
                compare(box.color, Qt.color("transparent"))
        }

        function test_headings_data() {
            return [
                { tag: "level 1", level: 1, size: 22, rule: true },
                { tag: "level 2", level: 2, size: 19, rule: true },
                { tag: "level 3", level: 3, size: 16, rule: false },
                { tag: "level 5", level: 5, size: 14, rule: false },
            ]
        }
        function test_headings(data) {
            const row = line({ kind: 1, level: data.level, gap_before: true })
            const text = part(row, "line")
            compare(text.font.pixelSize, data.size)
            compare(row.top_gap, 16)
            compare(part(row, "rule").visible, data.rule)
            compare(row.row_height, Math.max(17, text.implicitHeight) + 16 + 2 + (data.rule ? 6 : 0))
            if (data.rule) {
                compare(part(row, "rule").y, row.row_height - 4)
                compare(part(row, "rule").width, 440 - 28)
            }
        }

        function test_a_rule_with_a_gap_is_21_px() {
            const row = line({ kind: 5, gap_before: true, text: "" })
            compare(row.row_height, 21)
            compare(part(row, "rule").y, 17)
        }

        function test_table_lines_are_cut_and_code_lines_wrap() {
            const long_text = "Spalte | ".repeat(40)
            const table = line({ kind: 6, text: long_text })
            const code = line({ kind: 4, text: long_text })
            waitForRendering(table)
            verify(part(table, "ellipsis").visible, "a table line ends in an ellipsis")
            verify(part(table, "line").height < 2 * part(table, "line").font.pixelSize + 4, "a table line is one line")
            verify(!part(code, "ellipsis").visible)
            verify(part(code, "line").lineCount > 1, "a code line wraps")
        }

        function test_two_code_lines_join() {
            const first = line({ kind: 4, gap_before: true })
            const second = line({ kind: 4 })
            compare(part(first, "codeBox").y, 8)
            compare(part(first, "codeBox").height, first.row_height - 8)
            compare(part(second, "codeBox").y, 0)
            compare(part(second, "codeBox").height, second.row_height)
        }

        // --- page rows ---

        function test_page_rows_size_from_width_and_zoom_data() {
            return [
                { tag: "fit", display: 392, view: 416, ratio: 1.5, width: 416 },
                { tag: "zoomed wider than the view", display: 800, view: 416, ratio: 0.5, width: 824 },
            ]
        }
        function test_page_rows_size_from_width_and_zoom(data) {
            const row = make(pageRowComponent, { image_source: "", height_ratio: data.ratio, index: 0, page_count: 1,
                                                 display_width: data.display, view_width: data.view })
            compare(row.picture_height, data.display * data.ratio)
            compare(row.row_height, data.display * data.ratio + 12)
            compare(row.row_width, data.width)
            const frame = part(row, "frame")
            compare(frame.x, 12)
            compare(frame.y, 12)
            compare(frame.width, data.display)
            compare(frame.border.width, 1)
            compare(frame.border.color, Qt.color("#1a000000"))
        }

        function test_page_rows_report_zoom_gestures_from_the_visible_corner() {
            const preview = model()
            const row = make(pageRowComponent, { image_source: "", height_ratio: 1, index: 2, page_count: 5,
                                                 display_width: 200, view_width: 224, preview: preview,
                                                 view_position: Qt.point(0, 0) })
            row.x = 30
            row.y = 40
            compare(part(row, "picture").Accessible.name, "Seite 3 von 5")
            spy.target = preview
            spy.signalName = "zoom_toggle_requested"
            mouseDoubleClickSequence(row, 5, 6)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 35)
            compare(spy.signalArguments[0][1], 46)
            spy2.target = preview
            spy2.signalName = "zoom_wheel"
            mouseWheel(row, 50, 50, 0, 120, Qt.NoButton, Qt.ControlModifier)
            compare(spy2.count, 1)
            compare(spy2.signalArguments[0][0], 1)
            mouseWheel(row, 50, 50, 0, 120)
            compare(spy2.count, 1, "without Control the view scrolls instead")
        }

        // --- badges, buttons, cut note ---

        function test_zoom_percent_data() {
            return [
                { tag: "1", zoom: 1, text: "100 %" },
                { tag: "1.5", zoom: 1.5, text: "150 %" },
                { tag: "0.125 goes away from zero", zoom: 0.125, text: "13 %" },
                { tag: "0.004", zoom: 0.004, text: "0 %" },
                { tag: "no number", zoom: NaN, text: "0 %" },
            ]
        }
        function test_zoom_percent(data) {
            compare(make(zoomBadgeComponent, { zoom: data.zoom }).text, data.text)
        }

        function test_open_button_labels_and_size_data() {
            return [
                { tag: "plain", address: false, app: "", text: "Öffnen" },
                { tag: "with its application", address: false, app: "Schreiber", text: "Öffnen mit Schreiber" },
                { tag: "web address", address: true, app: "Schreiber", text: "Im Browser öffnen" },
            ]
        }
        function test_open_button_labels_and_size(data) {
            const button = make(openButtonComponent, { preview: model({ target_is_address: data.address,
                                                                         open_with_text: data.app }) })
            const label = part(button, "label")
            compare(label.text, data.text)
            compare(button.width, label.implicitWidth + 28)
            compare(button.height, 28)
            compare(button.radius, 14)
            compare(button.Accessible.name, data.text)
        }

        function test_open_button_colours() {
            const button = make(openButtonComponent, { preview: model() })
            compare(button.color, Qt.color("#111111"))
            compare(part(button, "label").color, Qt.color("#ffffff"))
            Look.colour_scheme_mode = 2
            compare(button.color, Qt.color("#f3f3f3"))
            compare(part(button, "label").color, Qt.color("#111111"))
        }

        function test_copy_button_tints_and_tick() {
            const preview = model()
            const button = make(copyButtonComponent, { preview: preview })
            const face = part(button, "face")
            compare(face.color, Qt.color("transparent"))
            mouseMove(button, 14, 14)
            tryCompare(face, "color", Qt.rgba(Qt.color("#1a1a1a").r, Qt.color("#1a1a1a").g, Qt.color("#1a1a1a").b, 0.08))
            mousePress(button, 14, 14)
            compare(face.color, Qt.rgba(Qt.color("#1a1a1a").r, Qt.color("#1a1a1a").g, Qt.color("#1a1a1a").b, 0.16))
            spy.target = preview
            spy.signalName = "copy_text_requested"
            mouseRelease(button, 14, 14)
            compare(spy.count, 1)
            verify(part(button, "icon").commands.indexOf("Q") > 0, "the two sheets")
            preview.text_copied = true
            compare(part(button, "icon").commands, "M 3 7.5 L 6 10.5 L 11.5 4")
            compare(button.Accessible.name, "Text kopieren")
        }

        function test_cut_note_texts_data() {
            return [
                { tag: "by lines", limit: 1000, size: "", text: "Erste 1000 Zeilen" },
                { tag: "by size", limit: 0, size: "1,0 MB", text: "Anfang von 1,0 MB" },
            ]
        }
        function test_cut_note_texts(data) {
            const note = make(cutNoteComponent, { preview: model({ cut_line_limit: data.limit, cut_size_text: data.size }) })
            compare(note.text, data.text)
            compare(note.height, 26)
            compare(note.font.pixelSize, 12)
        }

        // --- information rows ---

        function test_information_rows_data() {
            return [
                { tag: "a file", set: { kind: 2, size_text: "12 KB", modified_text: "3. Mai 2024, 10:00", location_text: "/home/a" },
                  rows: [["kind", "Art", "Textdatei"], ["size", "Größe", "12 KB"], ["modified", "Geändert", "3. Mai 2024, 10:00"],
                         ["location", "Ort", "/home/a"]] },
                { tag: "size pending beats a size", set: { kind: 0, size_text: "3 KB", size_pending: true },
                  rows: [["kind", "Art", "Ordner"], ["size", "Größe", "Wird berechnet …"], ["location", "Ort", ""]] },
                { tag: "an incomplete folder count", set: { kind: 0, size_text: "3 KB", size_incomplete: true, folder_file_count: 2,
                  folder_subfolder_count: 1, entry_count: 9 },
                  rows: [["kind", "Art", "Ordner"], ["size", "Größe", "mehr als 3 KB"], ["folderContent", "Inhalt", "mehr als 2 Dateien, 1 Ordner"],
                         ["location", "Ort", ""]] },
                { tag: "entries only", set: { kind: 0, entry_count: 1 },
                  rows: [["kind", "Art", "Ordner"], ["entryCount", "Inhalt", "1 Eintrag"], ["location", "Ort", ""]] },
                { tag: "an archive without unpacked size", set: { kind: 6, kind_text: "ZIP-Archiv", archive_file_count: 3,
                  archive_folder_count: 1 },
                  rows: [["kind", "Art", "ZIP-Archiv"], ["archiveContent", "Inhalt", "3 Dateien, 1 Ordner, entpackt "], ["location", "Ort", ""]] },
                { tag: "address and shortcut: the address wins", set: { kind: 8, target_text: "https://a.example", target_is_address: true,
                  target_is_shortcut: true },
                  rows: [["kind", "Art", "Datei"], ["target", "Adresse", "https://a.example"], ["location", "Ort", ""]] },
                { tag: "a shortcut", set: { kind: 8, target_text: "/x", target_is_shortcut: true },
                  rows: [["kind", "Art", "Datei"], ["target", "Verknüpfung zu", "/x"], ["location", "Ort", ""]] },
                { tag: "a kind out of range", set: { kind: 12 }, rows: [["kind", "Art", ""], ["location", "Ort", ""]] },
            ]
        }
        function test_information_rows(data) {
            const column = make(infoComponent, { preview: model(data.set), width: 440 })
            waitForRendering(column)
            compare(texts_of(column), data.rows)
        }

        function test_fact_rows_follow_their_keys() {
            const preview = model({ kind: 7, modified_text: "heute", target_text: "/ziel" })
            const column = make(infoComponent, { preview: preview, width: 440 })
            preview.facts = rows([{ key: 1, text: "Muster GmbH" }, { key: 4, text: "Muster CA" }, { key: 20, text: "ohne" }])
            waitForRendering(column)
            compare(texts_of(column), [["kind", "Art", "Programm"], ["modified", "Geändert", "heute"],
                                       ["fact", "Hersteller", "Muster GmbH"], ["fact", "Signiert von", "Muster CA"],
                                       ["fact", "", "ohne"], ["target", "Ziel", "/ziel"], ["location", "Ort", ""]])
        }

        function test_information_row_layout() {
            const preview = model({ location_text: "ein sehr langer Ort ".repeat(12) })
            const column = make(infoComponent, { preview: preview, width: 440 })
            waitForRendering(column)
            const kind = part(column, "kind")
            const location = part(column, "location")
            compare(part(kind, "label").width, 96)
            compare(part(kind, "label").horizontalAlignment, Text.AlignRight)
            compare(part(kind, "value").x, 108)
            compare(part(kind, "value").width, 440 - 108)
            verify(location.height > kind.height * 2, "a long value wraps and the row grows")
            compare(location.y, kind.y + kind.height + 6)
            compare(part(location, "label").y, 0)
            Look.colour_scheme_mode = 2
            compare(part(kind, "label").color, Qt.color("#a0ffffff"))
            compare(part(kind, "value").color, Qt.color("#ffffff"))
        }

        // --- notice line ---

        function test_notice_texts_data() {
            return [
                { tag: "loading", index: 1, text: "Wird geladen …" },
                { tag: "no access", index: 4, text: "Kein Zugriff auf diesen Eintrag" },
                { tag: "target missing", index: 5, text: "Ziel nicht gefunden – verschoben oder gelöscht?" },
                { tag: "picture codec", index: 9, text: "Bild lässt sich hier nicht zeigen – fehlt ein Codec (etwa HEVC)?" },
                { tag: "target not responding", index: 10, text: "Ziel antwortet nicht – Netzlaufwerk nicht erreichbar?" },
                { tag: "out of range", index: 11, text: "" },
            ]
        }
        function test_notice_texts(data) {
            const notice = make(noticeComponent, { preview: model({ notice_index: data.index }), width: 440 })
            compare(notice.text, data.text)
            compare(notice.horizontalAlignment, Text.AlignHCenter)
        }

        function test_a_long_notice_wraps_in_a_narrow_window() {
            const notice = make(noticeComponent, { preview: model({ notice_index: 9 }), width: 120 })
            verify(notice.lineCount > 1)
        }

        // --- archive listing ---

        function test_listing_rows() {
            const preview = model()
            preview.listing = rows([{ name: "Ordner/", size_text: "" }, { name: "bericht.pdf", size_text: "1,2 MB" },
                                    { name: "ein-sehr-langer-name-".repeat(8) + ".txt", size_text: "3 KB" }])
            const view = make(listingComponent, { preview: preview, width: 440, height: 300 })
            waitForRendering(view)
            const list = view.list
            compare(list.x, 2)
            compare(list.width, 436)
            compare(list.count, 3)
            compare(view.Accessible.role, Accessible.List)
            const folder = list.itemAtIndex(0)
            const file = list.itemAtIndex(1)
            const long_row = list.itemAtIndex(2)
            compare(folder.height, 24)
            compare(file.y, 24)
            compare(part(folder, "size").width, 0)
            compare(part(folder, "name").width, 436 - 24, "a folder's name reaches 24 px from the right edge")
            compare(part(file, "size").text, "1,2 MB")
            compare(part(file, "size").horizontalAlignment, Text.AlignRight)
            compare(part(file, "size").x + part(file, "size").width, 436 - 12)
            verify(part(long_row, "name").truncated, "a long name ends in …")
            verify(part(long_row, "size").width >= part(long_row, "size").implicitWidth, "the size is never cut")
            compare(part(file, "name").color, Qt.color("#1a1a1a"))
            Look.colour_scheme_mode = 2
            compare(part(file, "name").color, Qt.color("#ffffff"))
            compare(part(file, "size").color, Qt.color("#a0ffffff"))
        }

        function test_listing_scroll_bar_only_when_needed() {
            const preview = model()
            preview.listing = rows([{ name: "eins", size_text: "1 B" }])
            const view = make(listingComponent, { preview: preview, width: 440, height: 200 })
            waitForRendering(view)
            const bar = findChild(view, "verticalBar")
            verify(!bar.visible, "one row: no scroll bar")
            const many = []
            for (let i = 0; i < 40; ++i)
                many.push({ name: "datei" + i, size_text: "1 B" })
            preview.listing = rows(many)
            tryVerify(() => bar.visible, 5000, "more rows than fit: a scroll bar")
        }

        // --- media row ---

        function test_media_row_timeline_data() {
            return [
                { tag: "no length", duration: 0, enabled: false, to: 1 },
                { tag: "half a second", duration: 0.5, enabled: true, to: 1 },
                { tag: "a minute", duration: 60, enabled: true, to: 60 },
            ]
        }
        function test_media_row_timeline(data) {
            const row = make(mediaComponent, { preview: model({ media_duration: data.duration }), width: 440 })
            const timeline = part(row, "timeline")
            compare(timeline.enabled, data.enabled)
            compare(timeline.to, data.to)
            compare(timeline.stepSize, 5)
        }

        function test_media_row_layout_and_play_button() {
            const preview = model({ media_time_text: "0:00 / 0:00" })
            const row = make(mediaComponent, { preview: preview, width: 440 })
            waitForRendering(row)
            const time = part(row, "timeText")
            const timeline = part(row, "timeline")
            const volume = part(row, "volume")
            compare(part(row, "playButton").width, 30)
            compare(volume.width, 72)
            compare(timeline.x, 38)
            fuzzyCompare(timeline.width, 440 - 30 - 14 - 72 - time.implicitWidth - 4 * 8, 1)
            compare(time.text, "0:00 / 0:00")
            const button = part(row, "playButton")
            compare(button.Accessible.name, "Abspielen")
            verify(part(row, "playTriangle").width > 0)
            spy.target = preview
            spy.signalName = "play_toggled"
            mouseClick(button, 15, 15)
            compare(spy.count, 1)
            preview.playing = true
            compare(button.Accessible.name, "Pause")
            compare(part(row, "playTriangle").width, 0, "the triangle is clipped away")
            verify(part(row, "pauseIcon") !== null)
            const narrow = make(mediaComponent, { preview: preview, width: 120 })
            waitForRendering(narrow)
            compare(part(narrow, "timeline").width, 0, "nothing left for the timeline")
        }

        function test_volume_reports_every_change() {
            const preview = model()
            const row = make(mediaComponent, { preview: preview, width: 440 })
            const volume = part(row, "volume")
            spy.target = preview
            spy.signalName = "volume_changed"
            preview.volume = 0.5
            compare(volume.value, 0.5)
            const reported = spy.count
            volume.value = 1
            compare(spy.count, reported + 1)
            compare(spy.signalArguments[spy.count - 1][0], 1)
            volume.decrease()
            compare(spy.signalArguments[spy.count - 1][0], 0.9)
            compare(preview.volume, 0.9)
        }

        // --- picture view ---

        function picture_view(set, picture) {
            const preview = model(set)
            preview.picture = picture
            const view = make(pictureComponent, { preview: preview, width: 440, height: 300 })
            waitForRendering(view)
            return view
        }

        function test_picture_display_size_data() {
            return [
                { tag: "a large icon", size: [256, 256], set: { is_picture: false }, box: [128, 128] },
                { tag: "a small icon is scaled up", size: [48, 48], set: { is_picture: false }, box: [128, 128] },
                { tag: "a picture at its size", size: [200, 100],
                  set: { is_picture: true, picture_size_text: "200 × 100", picture_width: 200, picture_height: 100 }, box: [200, 100] },
                { tag: "an odd-sized picture on whole pixels", size: [61, 41],
                  set: { is_picture: true, picture_size_text: "61 × 41", picture_width: 61, picture_height: 41 }, box: [61, 41],
                  at: [190, 130] },
                { tag: "a picture without a size text fills the area", size: [200, 100],
                  set: { is_picture: true, picture_width: 200, picture_height: 100 }, box: [440, 300], painted: [440, 220] },
                { tag: "a large picture is fitted", size: [4000, 3000],
                  set: { is_picture: true, picture_size_text: "4000 × 3000", picture_width: 4000, picture_height: 3000 },
                  box: [440, 300], painted: [400, 300] },
                { tag: "zoom 1", size: [4000, 3000],
                  set: { is_picture: true, picture_size_text: "4000 × 3000", picture_width: 4000, picture_height: 3000, page_zoom: 1 },
                  box: [4000, 3000] },
            ]
        }
        function test_picture_display_size(data) {
            const view = picture_view(data.set, PictureCheck.test_picture(data.size[0], data.size[1]))
            const picture = part(view, "picture")
            compare(picture.width, data.box[0])
            compare(picture.height, data.box[1])
            compare(picture.x, data.at ? data.at[0] : (view.contentWidth - picture.width) / 2)
            compare(picture.y, data.at ? data.at[1] : (view.contentHeight - picture.height) / 2)
            if (data.painted) {
                compare(picture.paintedWidth, data.painted[0])
                compare(picture.paintedHeight, data.painted[1])
            }
            compare(view.interactive, (data.set.page_zoom || 0) > 0)
            compare(view.contentWidth, Math.max(440, picture.width))
        }

        function test_picture_zoom_layer() {
            const view = picture_view({ is_picture: false }, PictureCheck.test_picture(48, 48))
            verify(part(view, "zoomLayer") === null, "no touch layer without a pixel width")
            view.preview.picture_width = 4000
            view.preview.picture_height = 3000
            view.preview.is_picture = true
            view.preview.picture_size_text = "4000 × 3000"
            view.preview.page_zoom = 1
            view.preview.picture_viewport_x = -100
            view.preview.picture_viewport_y = -50
            compare(view.contentX, 100)
            const layer = part(view, "zoomLayer")
            verify(layer !== null)
            spy.target = view.preview
            spy.signalName = "zoom_toggle_requested"
            mouseDoubleClickSequence(layer, 150, 80)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 50)
            compare(spy.signalArguments[0][1], 30)
            // Panning writes the viewport back.
            view.contentX = 300
            compare(view.preview.picture_viewport_x, -300)
        }

        function test_a_plain_wheel_neither_scrolls_nor_zooms_a_fitted_picture() {
            const view = picture_view({ is_picture: true, picture_size_text: "400 × 300", picture_width: 400, picture_height: 300 },
                                      PictureCheck.test_picture(400, 300))
            spy.target = view.preview
            spy.signalName = "zoom_wheel"
            mouseWheel(part(view, "zoomLayer"), 100, 100, 0, -120)
            compare(spy.count, 0)
            compare(view.contentY, 0)
            mouseWheel(part(view, "zoomLayer"), 100, 100, 0, 120, Qt.NoButton, Qt.ControlModifier)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 1)
        }

        // --- drag strips ---

        function test_strip_zones_data() {
            return [
                { tag: "right strip near its top", edge: 2, w: 5, h: 560, at: [2, 10], zone: 6, cursor: Qt.SizeBDiagCursor },
                { tag: "right strip below the corner", edge: 2, w: 5, h: 560, at: [2, 20], zone: 2, cursor: Qt.SizeHorCursor },
                { tag: "left strip at its bottom", edge: 1, w: 5, h: 560, at: [2, 550], zone: 9, cursor: Qt.SizeBDiagCursor },
                { tag: "left strip above the corner", edge: 1, w: 5, h: 560, at: [2, 543], zone: 1, cursor: Qt.SizeHorCursor },
                { tag: "bottom strip near its left end", edge: 8, w: 480, h: 5, at: [5, 2], zone: 9, cursor: Qt.SizeBDiagCursor },
                { tag: "bottom strip at its right end", edge: 8, w: 480, h: 5, at: [470, 2], zone: 10, cursor: Qt.SizeFDiagCursor },
                { tag: "top strip in its middle", edge: 4, w: 480, h: 5, at: [240, 2], zone: 4, cursor: Qt.SizeVerCursor },
                { tag: "move strip", edge: 0, w: 480, h: 48, at: [240, 20], zone: 0, cursor: Qt.ArrowCursor },
            ]
        }
        function test_strip_zones(data) {
            const strip = make(stripComponent, { edge: data.edge, width: data.w, height: data.h })
            spy.target = strip
            spy.signalName = "pressed_at"
            mouseMove(strip, data.at[0], data.at[1])
            compare(strip.zone, data.zone)
            compare(strip.cursorShape, data.cursor)
            mousePress(strip, data.at[0], data.at[1])
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], data.zone)
            mouseRelease(strip, data.at[0], data.at[1])
        }

        function test_strip_press_move_release() {
            const strip = make(stripComponent, { edge: 2, width: 5, height: 560 })
            strip.x = 475
            spy.target = strip
            spy.signalName = "moved_to"
            spy2.target = strip
            spy2.signalName = "released_now"
            mousePress(strip, 2, 100, Qt.RightButton)
            mouseRelease(strip, 2, 100, Qt.RightButton)
            compare(spy2.count, 1, "a right release still ends the drag")
            mousePress(strip, 2, 100)
            mouseMove(strip, 12, 110)
            compare(spy.count, 1)
            const at = strip.mapToItem(null, 12, 110)
            compare(spy.signalArguments[0][0], at.x)
            compare(spy.signalArguments[0][1], at.y)
            mouseRelease(strip, 12, 110)
            compare(spy2.count, 2)
        }
    }
}
