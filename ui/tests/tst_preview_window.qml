import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The preview window: which area shows when, its header, keys and frame, the scroll
// functions and drag strips in place, and its look for each kind of content, light and dark,
// against committed pictures.
Item {
    id: stage
    width: 600
    height: 700

    Component { id: windowComponent; PreviewWindow {} }
    Component { id: modelComponent; PreviewModel {} }
    Component { id: listComponent; ListModel {} }

    SignalSpy { id: spy }

    TestCase {
        id: test
        name: "PreviewWindow"
        when: windowShown

        function rows(items) {
            const list = listComponent.createObject(stage)
            for (const item of items)
                list.append(item)
            return list
        }
        function text_rows(lines) {
            return rows(lines.map(line => ({ text: line })))
        }
        function line(kind, text, marker, level, gap) {
            return { marker: marker || "", text: text, kind: kind, level: level || 0, gap_before: gap || false,
                     bold: false, plain: kind === 4 || kind === 5 || kind === 6 }
        }

        // Models outlive the windows that show them: they stay until the stage goes.
        function open_window(properties) {
            const preview = modelComponent.createObject(stage, properties || {})
            const win = createTemporaryObject(windowComponent, null, { preview: preview })
            verify(win)
            win.visible = true
            waitForRendering(win.contentItem)
            return win
        }
        function part(win, name) { return findChild(win.contentItem, name) }
        function inside(item, name) { return findChild(item, name) }
        function shown(win, name) {
            const found = part(win, name)
            if (found === null)
                return false
            for (let item = found; item !== null; item = item.parent)
                if (!item.visible)
                    return false
            return true
        }
        function window_point(item) { return item.mapToItem(null, 0, 0) }

        function cleanup() {
            Look.colour_scheme_mode = 0
            Theme.colour_scheme_mode = 0
            Look.corner_factor = 1
            Look.reduce_motion = false
            spy.target = null
            spy.signalName = ""
            spy.clear()
        }

        function test_a_fresh_window() {
            const win = open_window({ notice_index: 1 })
            compare(win.width, 480)
            compare(win.height, 560)
            compare(win.title, "Vorschau: ")
            compare(part(win, "title").text, "")
            verify(shown(win, "contentStack"))
            verify(!shown(win, "noticeLine"), "notice 1 waits for the loading flag")
            for (const badge of ["pictureSizeBadge", "pageCounterBadge", "zoomBadge", "copyButton"])
                verify(!shown(win, badge), badge + " absent")
            verify(shown(win, "openButton"))
            verify(shown(win, "closeButton"))
            win.preview.entry_name = "Brief.txt"
            compare(win.title, "Vorschau: Brief.txt")
            win.preview.show_loading_notice = true
            tryVerify(() => shown(win, "noticeLine"))
            compare(part(win, "noticeLine").text, "Wird geladen …")
        }

        function test_which_area_shows_data() {
            return [
                { tag: "content stack", mode: 0, pages: 0, text: false, line: false, page: false, stack: true, copy: false },
                { tag: "prose", mode: 1, pages: 0, text: true, line: false, page: false, stack: false, copy: true },
                { tag: "lines", mode: 4, pages: 0, text: false, line: true, page: false, stack: false, copy: true },
                { tag: "pages", mode: 0, pages: 2, text: false, line: false, page: true, stack: false, copy: false },
                { tag: "text and pages over each other", mode: 2, pages: 1, text: true, line: false, page: true, stack: false, copy: true },
            ]
        }
        function test_which_area_shows(data) {
            const win = open_window({ view_mode: data.mode })
            const pages = []
            for (let i = 0; i < data.pages; ++i)
                pages.push({ image_source: "", height_ratio: 1.4 })
            win.preview.pages = rows(pages)
            tryCompare(win, "page_count", data.pages)
            compare(shown(win, "textArea"), data.text, "text view")
            compare(shown(win, "lineArea"), data.line, "line view")
            compare(shown(win, "pageArea"), data.page, "page view")
            compare(shown(win, "contentStack"), data.stack, "content stack")
            compare(shown(win, "copyButton"), data.copy, "copy button")
            compare(shown(win, "pageCounterBadge"), data.pages > 0, "page counter")
            if (data.text && data.page)
                verify(part(win, "pageArea").z >= part(win, "textArea").z && part(win, "pageArea").parent === part(win, "textArea").parent,
                       "the page view lies over the text view")
        }

        function test_cut_note_conditions_data() {
            return [
                { tag: "cut by lines", mode: 3, limit: 1000, size: "", note: true },
                { tag: "cut by size", mode: 2, limit: 0, size: "1,0 MB", note: true },
                { tag: "not cut", mode: 2, limit: 0, size: "", note: false },
                { tag: "no text view", mode: 0, limit: 1000, size: "1,0 MB", note: false },
            ]
        }
        function test_cut_note_conditions(data) {
            const win = open_window({ view_mode: data.mode, cut_line_limit: data.limit, cut_size_text: data.size })
            compare(shown(win, "cutNote"), data.note)
            const area = part(win, "contentArea")
            compare(window_point(area).y, 48 + 1 + (data.note ? 26 : 0))
        }

        function test_header_layout() {
            const win = open_window({ entry_name: "Ein sehr langer Name einer Datei, der nicht in die Kopfzeile passt.txt",
                                      view_mode: 2, open_with_text: "Schreiber" })
            const title = part(win, "title")
            verify(title.truncated, "a long name is elided")
            compare(window_point(title).x, 16)
            const close = part(win, "closeButton")
            const copy = part(win, "copyButton")
            const open = part(win, "openButton")
            compare(close.width, 28)
            compare(copy.width, 28)
            compare(window_point(close).x, 480 - 10 - 28)
            compare(window_point(close).y, 10)
            compare(window_point(copy).x, 480 - 10 - 28 - 8 - 28)
            fuzzyCompare(window_point(open).x + open.width + 8, window_point(copy).x, 1)
            compare(open.width, inside(open, "label").implicitWidth + 28)
            compare(close.Accessible.name, "Vorschau schließen")
            compare(part(win, "separator").height, 1)
            compare(window_point(part(win, "separator")).y, 48)
        }

        function test_badges_in_the_header() {
            const win = open_window({ picture_size_text: "800 × 600", can_open: false })
            verify(shown(win, "pictureSizeBadge"))
            verify(!shown(win, "openButton"), "no open button for a gone entry")
            compare(part(win, "pictureSizeBadge").text, "800 × 600")
            win.preview.picture_size_text = ""
            win.preview.pages = rows([{ image_source: "", height_ratio: 1 }, { image_source: "", height_ratio: 1 }])
            win.preview.current_page = 2
            tryVerify(() => shown(win, "pageCounterBadge"))
            compare(part(win, "pageCounterBadge").text, "Seite 2 von 2")
            verify(!shown(win, "zoomBadge"), "fit to width: no zoom badge")
            win.preview.page_zoom = 1.5
            tryVerify(() => shown(win, "zoomBadge"))
            compare(part(win, "zoomBadge").text, "150 %")
            tryVerify(() => window_point(part(win, "zoomBadge")).x > window_point(part(win, "pageCounterBadge")).x, 5000,
                      "the zoom follows the page counter")
            win.preview.pages = rows([])
            tryVerify(() => !shown(win, "pageCounterBadge"))
        }

        function test_keys_close_it_data() {
            return [
                { tag: "Escape", key: Qt.Key_Escape, closes: true },
                { tag: "Space", key: Qt.Key_Space, closes: true },
                { tag: "Enter", key: Qt.Key_Return, closes: false },
            ]
        }
        function test_keys_close_it(data) {
            const win = open_window()
            // The window never takes the keyboard in the program; here it must, to be typed in.
            win.flags = Qt.Tool | Qt.FramelessWindowHint
            win.requestActivate()
            tryCompare(win, "active", true)
            spy.target = win.preview
            spy.signalName = "close_requested"
            keyClick(data.key)
            compare(spy.count, data.closes ? 1 : 0)
        }

        function test_close_button_raises_close() {
            const win = open_window()
            spy.target = win.preview
            spy.signalName = "close_requested"
            mouseClick(part(win, "closeButton"), 14, 14)
            compare(spy.count, 1)
        }

        function test_frame_follows_look_data() {
            return [
                { tag: "light", mode: 1, face: "#f9f9f9", edge: "#1a000000", factor: 1, radius: 8 },
                { tag: "dark", mode: 2, face: "#2c2c2c", edge: "#1affffff", factor: 1, radius: 8 },
                { tag: "square corners", mode: 1, face: "#f9f9f9", edge: "#1a000000", factor: 0, radius: 0 },
                { tag: "corners at 200 %", mode: 1, face: "#f9f9f9", edge: "#1a000000", factor: 2, radius: 16 },
            ]
        }
        function test_frame_follows_look(data) {
            Look.colour_scheme_mode = data.mode
            Look.corner_factor = data.factor
            const win = open_window()
            const frame = part(win, "frame")
            compare(frame.color, Qt.color(data.face))
            compare(frame.border.color, Qt.color(data.edge))
            compare(frame.border.width, 1)
            compare(frame.radius, data.radius)
            compare(part(win, "separator").color, Qt.color(data.edge))
        }

        function test_dimmed_draws_at_70_percent() {
            Look.reduce_motion = true
            const win = open_window()
            const fade = part(win, "fade")
            compare(fade.opacity, 1)
            win.preview.dimmed = true
            compare(fade.opacity, 0.7)
            Look.reduce_motion = false
            win.preview.dimmed = false
            verify(fade.opacity < 1, "the way back is animated")
            tryCompare(fade, "opacity", 1, 2000)
        }

        function test_listing_takes_the_picture_area() {
            const win = open_window()
            verify(shown(win, "pictureView"))
            verify(!shown(win, "listingView"))
            // One model whose rows change, as the logic's own.
            const listing = rows([])
            win.preview.listing = listing
            for (let i = 0; i < 60; ++i)
                listing.append({ name: "datei" + i, size_text: "1 B" })
            tryVerify(() => shown(win, "listingView"))
            verify(!shown(win, "pictureView"))
            const list = part(win, "listingList")
            list.positionViewAtEnd()
            verify(list.contentY > list.originY)
            // Another kind, then another archive: the kept view starts again at its top.
            listing.clear()
            tryVerify(() => shown(win, "pictureView"))
            verify(!shown(win, "listingView"))
            listing.append({ name: "neu.txt", size_text: "2 B" })
            listing.append({ name: "zwei.txt", size_text: "3 B" })
            tryVerify(() => shown(win, "listingView"))
            tryCompare(list, "count", 2)
            compare(list.contentY, list.originY)
            waitForRendering(win.contentItem)
            compare(inside(list.itemAtIndex(0), "name").text, "neu.txt")
            compare(inside(list.itemAtIndex(1), "name").text, "zwei.txt")
        }

        function test_content_stack_layout() {
            const win = open_window({ media_shown: true, notice_index: 4, window_width: 480, window_height: 560 })
            const area = part(win, "pictureArea")
            const media = part(win, "mediaPlayer")
            const notice = part(win, "noticeLine")
            const info = part(win, "infoColumn")
            compare(window_point(area).x, 20)
            compare(area.width, 440)
            compare(window_point(area).y, 49 + 20)
            compare(media.height, 30)
            compare(window_point(media).y, window_point(area).y + area.height + 16)
            compare(window_point(notice).y, window_point(media).y + 30 + 16)
            compare(window_point(info).y, window_point(notice).y + notice.height + 16)
            compare(window_point(info).y + info.height, 560 - 20)
            compare(win.preview.picture_area_width, 440)
            compare(win.preview.picture_area_height, area.height)
            compare(win.preview.text_view_width, 476)
        }

        // --- scrolling ---

        function test_scroll_pages_on_the_line_view() {
            // A line view 500 px high: 48 + 1 above it, 2 px inside on each side.
            const win = open_window({ view_mode: 4, window_height: 500 + 4 + 49 })
            const list = part(win, "lineList")
            const many = []
            for (let i = 0; i < 100; ++i)
                many.push(line(5, ""))
            win.preview.lines = rows(many)
            waitForRendering(win.contentItem)
            compare(list.height, 500)
            compare(list.contentHeight, 1300)
            win.scroll_pages(-1)
            compare(list.contentY, 0, "up at the top stays at the top")
            win.scroll_pages(1)
            compare(list.contentY, 460)
            win.scroll_pages(-2)
            compare(list.contentY, 0)
            const few = []
            for (let i = 0; i < 50; ++i)
                few.push(line(5, ""))
            win.preview.lines = rows(few)
            waitForRendering(win.contentItem)
            list.contentY = 100
            win.scroll_pages(1)
            compare(list.contentY, 650 - 500, "no further than visible − viewport")
            list.height = 50
            list.contentY = 0
            win.scroll_pages(1)
            compare(list.contentY, 20, "a low view still scrolls 20 px a page")
        }

        function test_scroll_pages_on_the_text_view() {
            const win = open_window({ view_mode: 2, window_height: 400 })
            const list = part(win, "textList")
            const measure = part(win, "measure")
            const lines = []
            for (let i = 0; i < 10000; ++i)
                lines.push("Zeile " + i)
            win.preview.text_rows = text_rows(lines)
            waitForRendering(win.contentItem)
            win.scroll_pages(1)
            compare(list.contentY, list.height - 2 * measure.implicitHeight)
            win.scroll_pages(2)
            tryVerify(() => list.itemAtIndex(9999) !== null, 5000, "the last row is in view")
            const last = list.itemAtIndex(9999)
            verify(last.y + last.height <= list.contentY + list.height + 0.5)
            list.contentX = 30
            win.scroll_pages(-2)
            compare(list.contentY, list.originY)
            compare(list.contentX, list.originX, "the start is the top left")
            // A hidden text view scrolls too.
            win.preview.view_mode = 0
            win.scroll_pages(1)
            verify(list.contentY > 0)
        }

        // The rows take the mode of the text shown, through a time without one too.
        function test_text_rows_follow_the_shown_mode() {
            const win = open_window({ view_mode: 1 })
            win.preview.text_rows = text_rows(["eins", "zwei"])
            const list = part(win, "textList")
            tryVerify(() => list.itemAtIndex(0) !== null)
            const row = list.itemAtIndex(0)
            verify(row.prose)
            for (const [mode, prose] of [[0, true], [2, false], [0, false], [1, true], [4, true], [3, false]]) {
                win.preview.view_mode = mode
                compare(row.prose, prose, "after mode " + mode)
            }
            verify(inside(row, "number").visible)
        }

        function test_scroll_pages_on_an_empty_view() {
            const win = open_window({ view_mode: 2 })
            win.scroll_pages(2)
            compare(part(win, "textList").contentY, 0)
        }

        function test_scroll_requests_reach_the_window() {
            const win = open_window({ view_mode: 4 })
            const many = []
            for (let i = 0; i < 200; ++i)
                many.push(line(5, ""))
            win.preview.lines = rows(many)
            waitForRendering(win.contentItem)
            win.preview.scroll_pages_requested(1)
            verify(part(win, "lineList").contentY > 0)
        }

        function test_scroll_to_in_the_page_view() {
            const win = open_window()
            const pages = []
            for (let i = 0; i < 3; ++i)
                pages.push({ image_source: "", height_ratio: 2 })
            win.preview.pages = rows(pages)
            waitForRendering(win.contentItem)
            const list = part(win, "pageList")
            spy.target = win.preview
            spy.signalName = "layout_changed"
            win.scroll_to(0, 5000)
            compare(list.contentY, 5000)
            verify(list.contentHeight >= 5000 + win.page_view_height, "the view reaches below its rows")
            verify(spy.count > 0, "the move is reported")
        }

        function test_page_rows_in_the_page_view() {
            const win = open_window()
            win.preview.pages = rows([{ image_source: "", height_ratio: 1.5 }, { image_source: "", height_ratio: 1.5 }])
            const list = part(win, "pageList")
            tryVerify(() => list.itemAtIndex(1) !== null, 5000, "the pages are laid out")
            const first = list.itemAtIndex(0)
            const second = list.itemAtIndex(1)
            compare(first.width, win.page_view_width)
            compare(inside(first, "frame").width, win.page_view_width - 24)
            compare(second.y, first.y + first.height)
            compare(window_point(inside(second, "frame")).y - (window_point(inside(first, "frame")).y + inside(first, "frame").height), 12,
                    "two pages are 12 px apart")
            verify(!inside(part(win, "pageArea"), "horizontalBar").visible, "fit to width scrolls not sideways")
            win.preview.page_width = 600
            win.preview.page_zoom = 1
            waitForRendering(win.contentItem)
            compare(list.itemAtIndex(0).width, 624)
            compare(list.contentWidth, 624)
        }

        // --- strips in place ---

        function test_strips_in_the_window() {
            const win = open_window()
            spy.target = win.preview
            spy.signalName = "drag_started"
            // The header's free space moves the window.
            mousePress(part(win, "title"), 5, 5)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 0)
            compare(spy.signalArguments[0][1], 21)
            compare(spy.signalArguments[0][2], 15)
            mouseRelease(part(win, "title"), 5, 5)
            // The close button keeps its press.
            mousePress(part(win, "closeButton"), 14, 14)
            mouseRelease(part(win, "closeButton"), 14, 14)
            compare(spy.count, 1)
            // The bottom strip takes the corner over the left strip.
            const bottom = part(win, "bottomStrip")
            mousePress(bottom, 2, 2)
            compare(spy.count, 2)
            compare(spy.signalArguments[1][0], 9)
            mouseRelease(bottom, 2, 2)
            compare(bottom.cursorShape, Qt.SizeBDiagCursor)
        }

        // --- pictures ---

        function test_pictures_data() {
            const kinds = ["text", "table", "markdown", "mail", "picture", "zip", "media", "cut", "loading", "no_answer",
                           "corners"]
            const modes = [{ suffix: "light", mode: 1 }, { suffix: "dark", mode: 2 }]
            const cases = []
            for (const kind of kinds)
                for (const mode of modes)
                    cases.push({ tag: "preview_" + kind + "_" + mode.suffix, kind: kind, mode: mode.mode })
            return cases
        }
        function test_pictures(data) {
            Look.colour_scheme_mode = data.mode
            Theme.colour_scheme_mode = data.mode
            if (data.kind === "corners")
                Look.corner_factor = 2
            const win = open_window(fill(data.kind))
            fill_models(win.preview, data.kind)
            if (data.kind === "picture") {
                win.preview.page_zoom = 1
                win.preview.picture_viewport_x = -180
                win.preview.picture_viewport_y = -60
            }
            // Text scrolled under the bottom corners: they stay round.
            if (data.kind === "corners")
                part(win, "textList").contentX = 160
            waitForRendering(win.contentItem)
            const image = grabImage(win.contentItem)
            image.save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
            if (data.kind === "corners") {
                // Outside the rounded frame the window's colour, not the text under it.
                const face = data.mode === 1 ? "#f9f9f9" : "#2c2c2c"
                for (const point of [[3, image.height - 3], [image.width - 4, image.height - 3]])
                    verify(Qt.colorEqual(image.pixel(point[0], point[1]), face), "corner at " + point)
            }
        }

        // The window's properties for each picture, as the logic sets them.
        function fill(kind) {
            const base = { window_width: 420, window_height: 420, location_text: "/home/anna/Dokumente",
                           modified_text: "14.03.2024, 09:30", notice_index: 0 }
            const sets = {
                text: { entry_name: "notizen.txt", kind: 2, size_text: "312 Bytes", view_mode: 1 },
                table: { entry_name: "umsatz.csv", kind: 2, size_text: "4,1 KB", view_mode: 3, line_number_digits: 1,
                         longest_line: 34 },
                markdown: { entry_name: "LIESMICH.md", kind: 2, size_text: "1,8 KB", view_mode: 4 },
                mail: { entry_name: "Angebot.eml", kind: 8, size_text: "48 KB", view_mode: 4 },
                picture: { entry_name: "Bergsee.png", kind: 1, size_text: "1,2 MB", is_picture: true,
                           picture_size_text: "800 × 600", picture_width: 800, picture_height: 600 },
                zip: { entry_name: "Fotos.zip", kind: 6, kind_text: "ZIP-Archiv", size_text: "5,3 MB",
                       archive_file_count: 3, archive_folder_count: 1, archive_unpacked_text: "6,0 MB" },
                media: { entry_name: "Aufnahme.mp3", kind: 4, kind_text: "MP3-Audio", size_text: "3,2 MB", media_shown: true,
                         media_time_text: "0:00 / 0:00", volume: 0.6 },
                cut: { entry_name: "protokoll.log", kind: 2, size_text: "12,4 MB", view_mode: 2, cut_size_text: "12,4 MB",
                       line_number_digits: 1, longest_line: 88 },
                loading: { entry_name: "archiv", kind: 0, notice_index: 1, show_loading_notice: true, size_pending: true },
                no_answer: { entry_name: "Server", kind: 0, notice_index: 4, location_text: "/mnt/netz" },
                corners: { entry_name: "breit.txt", kind: 2, size_text: "9 KB", view_mode: 2, line_number_digits: 2,
                           longest_line: 120 },
            }
            const set = sets[kind]
            for (const key in set)
                base[key] = set[key]
            return base
        }

        function fill_models(preview, kind) {
            if (kind === "corners") {
                const rows = []
                for (let i = 0; i < 40; ++i)
                    rows.push("█".repeat(120))
                preview.text_rows = text_rows(rows)
            } else if (kind === "text") {
                preview.text_rows = text_rows(["Einkaufsliste für das Wochenende, bevor der Markt um zwölf Uhr schließt:", "",
                                               "Brot, Käse, Äpfel und ein Strauß Tulpen für Oma."])
            } else if (kind === "table") {
                preview.text_rows = text_rows(["Monat    Umsatz   Kosten  Gewinn", "Januar   12.400   8.100   4.300",
                                               "Februar  11.950   7.800   4.150", "März     13.700   8.400   5.300"])
            } else if (kind === "markdown") {
                preview.lines = rows([line(1, "**Korvelin**", "", 1), line(0, "Ein Menü aus *Ordnern* mit [Verweis](https://example.com) und `Code`.", "", 0, true),
                                      line(2, "Schnell", "•", 0, true), line(2, "Leise", "•", 1), line(2, "erledigt", "☑", 0),
                                      line(3, "Ein Zitat steht hier.", "", 0, true), line(4, "make install", "", 0, true),
                                      line(5, "", "", 0, true), line(6, "| Name | Größe |", "", 0, true)])
            } else if (kind === "mail") {
                preview.lines = rows([line(7, "Anna Muster \\<anna\\@example\\.com\\>", "Von"),
                                      line(7, "Bernd \\<b\\@example\\.com\\>", "An"),
                                      line(7, "14\\.03\\.2024, 09\\:30", "Datum"), line(7, "angebot\\.pdf", "Anhänge"),
                                      line(7, "preise\\.xlsx", ""),
                                      line(1, "**Angebot für März**", "", 2, true), line(0, "Hallo Bernd,", "", 0, true),
                                      line(0, "anbei das Angebot.", "", 0, false), line(3, "Wann passt es dir?", "", 0, true)])
            } else if (kind === "picture") {
                preview.picture = PictureCheck.test_picture(800, 600)
            } else if (kind === "zip") {
                preview.listing = rows([{ name: "Urlaub/", size_text: "" }, { name: "Urlaub/see.jpg", size_text: "2,1 MB" },
                                        { name: "Urlaub/berg.jpg", size_text: "3,4 MB" }, { name: "liesmich.txt", size_text: "512 Bytes" }])
            } else if (kind === "media") {
                preview.picture = PictureCheck.test_picture(64, 64)
                preview.facts = rows([{ key: 6, text: "Die Band" }, { key: 8, text: "3:42" }])
            } else if (kind === "cut") {
                const lines = []
                for (let i = 1; i <= 30; ++i)
                    lines.push("2024-03-14 09:" + String(i).padStart(2, "0") + " Anfrage bearbeitet in " + (i * 7) + " ms")
                preview.text_rows = text_rows(lines)
            } else if (kind === "loading" || kind === "no_answer") {
                preview.picture = PictureCheck.test_picture(64, 64)
            }
        }
    }
}
