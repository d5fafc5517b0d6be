import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

Item {
    id: stage
    width: 400
    height: 500

    TestCase {
        id: testCase
        name: "LevelView"
        when: windowShown

        // Stands in for the row widget: the inputs the level gives and the events it takes.
        Component {
            id: standInRow
            MenuItemRowBase {
                id: stand_in
                width: row_width
                height: row_height
                Text { text: stand_in.entry ? stand_in.entry.name : ""; font.family: "DejaVu Sans"; font.pixelSize: 12 }
            }
        }

        Component {
            id: levelComponent
            LevelView {
                level_width: 240
                max_level_height: 400
                window_height: 500
                measure_row_height: 24
                base_row_height: 24
            }
        }

        SignalSpy { id: spy }

        // Stands in for the window whose hovered level the levels keep.
        QtObject {
            id: hoverWindow
            property int hovered_level: -1
        }

        function make_level(fixture, props) {
            const all = Object.assign({ row_component: standInRow, rows: fixture.rows, lines: fixture.lines,
                                        line_steps: fixture.line_steps, lines_height: fixture.lines_height },
                                      props || {})
            return createTemporaryObject(levelComponent, stage, all)
        }

        // The line slots the level's list view shows, in line order; slots it keeps for reuse
        // are not among them.
        function slots_of(level) {
            const found = []
            const view = findChild(level, "viewport")
            const children = view.contentItem.children
            for (let i = 0; i < children.length; ++i) {
                const slot = children[i]
                if (slot.line_index !== undefined && view.itemAtIndex(slot.line_index) === slot) found.push(slot)
            }
            return found.sort((a, b) => a.line_index - b.line_index)
        }

        function test_level_place_and_height_data() {
            return [
                { tag: "from the bottom edge", from_bottom: true, level_y: 10, content: 300, y: 90, height: 300 },
                { tag: "from the top", from_bottom: false, level_y: 10, content: 300, y: 10, height: 300 },
                { tag: "asks more than the window allows", from_bottom: false, level_y: 0, content: 900, y: 0, height: 400 },
                { tag: "asks nothing", from_bottom: false, level_y: 0, content: NaN, y: 0, height: 400 },
            ]
        }
        function test_level_place_and_height(data) {
            const level = make_level(LevelFixture.level(3, 24), { from_bottom: data.from_bottom, window_height: 400,
                                                                  level_y: data.level_y, content_height: data.content })
            compare(level.height, data.height)
            compare(level.y, data.y)
        }

        function test_lines_are_recycled_slots() {
            const level = make_level(LevelFixture.level(1000, 24), { content_height: 400 })
            const body = level.body
            // Only the lines in view, at most one more than fit, have slots.
            verify(body.rendered_row_count > 0 && body.rendered_row_count < 30)
            const first = slots_of(level)
            verify(first.length >= body.rendered_row_count - 1 && first.length <= body.rendered_row_count)
            compare(first.map(s => s.line_index), [...Array(first.length).keys()])
            // Scrolling line by line hands the leaving slots to the coming lines: the slots made
            // stay a view's worth, and every slot sits at its line's place.
            const made = new Set(first)
            for (let i = 0; i < 24 * 40 / 7; ++i) {
                body.level_scroll_by(7)
                for (const s of slots_of(level)) made.add(s)
            }
            compare(body.first_visible_row, Math.floor(-body.viewport_y / 24))
            verify(made.size <= body.rendered_row_count + 1, made.size + " slots")
            const view = findChild(level, "viewport")
            for (const s of slots_of(level))
                compare(s.mapToItem(view, 0, 0).y, s.line.y + body.viewport_y)
            // Scrolling far shows the lines under the view.
            body.level_scroll_by(24 * 500)
            const far = slots_of(level)
            verify(far.length <= body.rendered_row_count)
            verify(far.some(s => s.line_index === body.first_visible_row))
            for (const s of far) compare(s.mapToItem(view, 0, 0).y, s.line.y + body.viewport_y)
            // Never beyond the end.
            body.level_scroll_by(1e9)
            compare(body.viewport_y, -body.v_overflow)
            const last = slots_of(level)
            compare(last[last.length - 1].line_index, 999)
        }

        // Making a row costs more than all else an opening does: a new slot count makes only the
        // slots it adds and drops only those it no longer needs.
        function test_slot_count_changes_keep_the_other_slots() {
            const level = make_level(LevelFixture.level(1000, 24), { content_height: 200 })
            const body = level.body
            const first = slots_of(level)
            const first_rows = first.map(s => s.cells.itemAt(0))
            verify(first.length > 2)
            // The view takes a new height at its next layout.
            level.content_height = 400
            tryVerify(() => slots_of(level).length > first.length)
            const grown = slots_of(level)
            verify(grown.length <= body.rendered_row_count)
            for (let i = 0; i < first.length; ++i) {
                verify(grown.indexOf(first[i]) >= 0)
                compare(first[i].cells.itemAt(0), first_rows[i])
            }
            level.content_height = 100
            tryVerify(() => slots_of(level).length <= body.rendered_row_count)
            const shrunk = slots_of(level)
            for (let i = 0; i < shrunk.length; ++i) verify(first.indexOf(shrunk[i]) >= 0)
            // The kept slots show the lines of the smaller window.
            compare(shrunk.map(s => s.line_index).sort((a, b) => a - b), [...Array(shrunk.length).keys()])
        }

        // Switching from a large folder to a small one gives the level its new record before its
        // new lines: the slots follow the lines alone and are neither made nor dropped meanwhile.
        function test_record_ahead_of_its_lines_keeps_the_slots() {
            const level = make_level(LevelFixture.level(1000, 24), { content_height: 400 })
            const before = slots_of(level)
            verify(before.length > 2)
            level.lines_height = 24 * 3
            const after = slots_of(level)
            compare(after.length, before.length)
            for (let i = 0; i < before.length; ++i) verify(after.indexOf(before[i]) >= 0)
        }

        // The row widget of a slot's first cell.
        function widget_of(slot) {
            return slot.cells.itemAt(0)
        }

        // Another folder's models in the same level (a sibling folder opened in its place): the
        // rows in view are rebound to the new lines, none is made anew.
        function test_other_folder_rebinds_the_rows_in_view() {
            const level = make_level(LevelFixture.level(1000, 24), { content_height: 400 })
            const before = slots_of(level)
            const widgets = before.map(s => widget_of(s))
            verify(before.length > 5)
            verify(widgets.every(w => w !== null))
            const other = LevelFixture.level(5, 24)
            for (let i = 0; i < 5; ++i) other.set_row(i, { name: "Andere " + i })
            level.rows = other.rows
            level.lines = other.lines
            level.line_steps = other.line_steps
            level.lines_height = other.lines_height
            tryVerify(() => slots_of(level).length === 5)
            const after = slots_of(level)
            for (let i = 0; i < 5; ++i) {
                verify(before.indexOf(after[i]) >= 0)
                verify(widgets.indexOf(widget_of(after[i])) >= 0)
                compare(widget_of(after[i]).entry.name, "Andere " + i)
            }
        }

        function test_scroll_bar_sits_by_the_list_and_mirrors() {
            const level = make_level(LevelFixture.level(100, 24), { content_height: 400 })
            const body = level.body
            const bar = findChild(level, "classic_bar")
            verify(body.scrollable)
            compare(bar.width, MenuGlobals.scroll_bar_width)
            compare(bar.x, body.b - 1 + body.inner_width - bar.width - 4)
            compare(findChild(level, "list_area").x, 0)
            Look.right_to_left = true
            compare(bar.x, body.b + 3)
            compare(findChild(level, "list_area").x, body.arrowbar_cell - body.arrowbar_gap)
            Look.right_to_left = false
            // Content that fits: no bar cell, the bar hidden.
            const short_level = make_level(LevelFixture.level(3, 24), { content_height: 400 })
            compare(short_level.body.arrowbar_cell, 0)
            verify(!short_level.body.scrollable)
        }

        function test_selected_entry_is_kept_in_view() {
            const level = make_level(LevelFixture.level(100, 24), { content_height: 400 })
            const body = level.body
            level.selected_row = 50
            compare(body.viewport_y, body.visible_height - 51 * 24)
            level.selected_row = 2
            compare(body.viewport_y, -48)
            // A hovered row never scrolls.
            body.ensure_skip_row = 90
            level.selected_row = 90
            compare(body.viewport_y, -48)
        }

        // The keys' context menu of a selected row the wheel took out of view: the row comes
        // back into view, marked for its menu; a row in view is not marked, a new selection
        // drops the mark.
        function test_context_menu_brings_its_row_back_into_view() {
            const level = make_level(LevelFixture.level(100, 24), { content_height: 400 })
            const body = level.body
            level.selected_row = 2
            body.level_scroll_by(24 * 40)
            verify(!body.row_in_view(2))
            level.context_menu_level = level.level_index
            level.context_menu_request = 1
            compare(body.viewport_y, -48)
            verify(body.row_in_view(2))
            compare(body.context_pending_row, 2)
            level.selected_row = 3
            compare(body.context_pending_row, -1)
            level.context_menu_request = 2
            compare(body.context_pending_row, -1)
            compare(body.viewport_y, -48)
        }

        function test_reorder_drag_reports_what_the_drop_asks() {
            const level = make_level(LevelFixture.level(8, 24, [4]), { content_height: 400 })
            const body = level.body
            const moved = []
            const into = []
            const active = []
            level.row_moved.connect((l, s, i) => moved.push([l, s, i]))
            level.drop_into_folder_requested.connect((l, s, f) => into.push([l, s, f]))
            level.reorder_drag_active.connect(a => active.push(a))

            body.reorder_drag_move(1, 10, 99)
            compare(body.drag_source_row, 1)
            compare(body.drop_row, 4)
            verify(body.drop_marker_shown)
            body.reorder_drag_end()
            compare(moved, [[0, 1, 4]])

            body.reorder_drag_move(1, 10, 108)
            compare(body.drop_folder_row, 4)
            verify(!body.drop_marker_shown)
            body.reorder_drag_end()
            compare(into, [[0, 1, 4]])

            // Released where it stood: nothing moves.
            body.reorder_drag_move(3, 10, 3 * 24 + 2)
            body.reorder_drag_end()
            compare(moved.length, 1)
            compare(active, [true, false, true, false, true, false])
        }

        function test_drag_leaving_the_list_sideways_ends_this_levels_part() {
            const level = make_level(LevelFixture.level(8, 24), { content_height: 400, level_x: 0 })
            const body = level.body
            const left = []
            level.drag_left_list.connect((l, r) => left.push(r))
            body.reorder_drag_move(2, 10, 30)
            level.drag_x = body.list_area_window_x + 2 + 20
            level.drag_y = body.list_area_window_y + 2 + 100
            level.drag_move_seq += 1
            compare(body.drop_row, 4)
            level.drag_x = -50
            level.drag_move_seq += 1
            compare(body.drag_source_row, -1)
            compare(left, [2])
        }

        function test_row_events_carry_level_and_row() {
            const level = make_level(LevelFixture.level(5, 24), { content_height: 400, level_index: 2, active_level: 2 })
            const clicked = []
            level.row_clicked.connect((l, r) => clicked.push([l, r]))
            const cell = slots_of(level).find(s => s.line_index === 3).cells.itemAt(0)
            compare(cell.row, 3)
            compare(cell.entry.name, "Eintrag 3")
            compare(cell.row_width, level.body.viewport_width)
            cell.activated()
            compare(clicked, [[2, 3]])
            // The picture travels apart from the record the widget shows.
            verify(!cell.entry.has_icon)
        }

        function test_row_tells_its_picture_only_when_the_picture_changes() {
            const fixture = LevelFixture.level(3, 24)
            const first = PictureCheck.test_picture(16, 16)
            fixture.set_row(1, { icon: first, has_icon: true })
            const level = make_level(fixture, { content_height: 400 })
            const cell = slots_of(level).find(s => s.line_index === 1).cells.itemAt(0)
            verify(cell.has_own_icon)
            compare(RowPictures.icon_source(cell.icon_image, "transparent"), RowPictures.icon_source(first, "transparent"))
            spy.clear()
            spy.target = cell
            spy.signalName = "icon_imageChanged"
            // A search's new record of the same entry: its marks change, its picture does not.
            fixture.set_row(1, { has_marks: true, marks: "<b>Ein</b>trag 1" })
            compare(cell.entry_marks, "<b>Ein</b>trag 1")
            compare(spy.count, 0)
            const second = PictureCheck.test_picture(20, 20)
            fixture.set_row(1, { icon: second })
            compare(spy.count, 1)
            compare(RowPictures.icon_source(cell.icon_image, "transparent"), RowPictures.icon_source(second, "transparent"))
        }

        // A stand-in window that numbers the questions and keeps them for the test to answer.
        function tooltip_window() {
            return Qt.createQmlObject(`import QtQuick; QtObject {
                property var asked: []
                function request_row_tooltip(level, row, comment) { asked.push(row); return asked.length }
            }`, testCase)
        }

        function test_tooltip_owner_alone_hides_it() {
            const window = tooltip_window()
            const level = make_level(LevelFixture.level(5, 24), { content_height: 400, menu_window: window })
            const cells = slots_of(level).map(s => s.cells.itemAt(0))
            cells[1].tip_requested(true, true)
            compare(level.body.tooltip_row, -1, "shown once the answer is there")
            level.body.tooltip_arrived(1, 1, "", "/menu", false)
            compare(level.body.tooltip_row, 1)
            compare(level.body.tooltip_path, "/menu")
            cells[2].tip_requested(false, false)
            compare(level.body.tooltip_row, 1)
            cells[1].tip_requested(false, false)
            compare(level.body.tooltip_row, -1)
            // Not forced, no comment and nobody wants it: no tooltip.
            cells[1].tip_requested(true, false)
            level.body.tooltip_arrived(2, 1, "", "/menu", false)
            compare(level.body.tooltip_row, -1)
            // A comment shows it.
            cells[1].tip_requested(true, false)
            level.body.tooltip_arrived(3, 1, "Office suite", "/menu", false)
            compare(level.body.tooltip_comment, "Office suite")
            compare(level.body.tooltip_row, 1)
        }

        // The row moves from under the resting pointer, as when the window grows upward.
        function test_tooltip_goes_when_its_row_moves_on_the_screen() {
            const window = tooltip_window()
            const level = make_level(LevelFixture.level(5, 24), { content_height: 400, menu_window: window })
            const cells = slots_of(level).map(s => s.cells.itemAt(0))
            const show = () => {
                cells[1].tip_requested(true, true)
                level.body.tooltip_arrived(window.asked.length, 1, "", "/menu", true)
                compare(level.body.tooltip_row, 1)
            }
            show()
            level.y += 26
            compare(level.body.tooltip_row, -1, "the level moved in the window")
            show()
            level.Window.window.y += 26
            tryCompare(level.body, "tooltip_row", -1, 5000, "the window moved")
            show()
            level.Window.window.x += 5
            tryCompare(level.body, "tooltip_row", -1, 5000, "the window moved sideways")
        }

        function test_tooltip_answers_for_a_left_row_are_dropped() {
            const window = tooltip_window()
            const level = make_level(LevelFixture.level(5, 24), { content_height: 400, menu_window: window })
            const cells = slots_of(level).map(s => s.cells.itemAt(0))
            cells[1].tip_requested(true, true)
            cells[1].tip_requested(false, false)
            level.body.tooltip_arrived(1, 1, "late", "/menu", true)
            compare(level.body.tooltip_row, -1, "the pointer left before the answer")
            cells[2].tip_requested(true, true)
            cells[3].tip_requested(true, true)
            level.body.tooltip_arrived(2, 2, "", "/menu", true)
            compare(level.body.tooltip_row, -1, "an older question's answer")
            level.body.tooltip_arrived(3, 3, "", "/menu", true)
            compare(level.body.tooltip_row, 3)
            compare(window.asked, [1, 2, 3])
        }

        // The box takes the width of its widest text; wrapped texts that follow the box's
        // width never feed back into it, whatever the texts and the level's width become.
        function test_tooltip_box_follows_its_texts_without_a_loop() {
            failOnWarning(/Binding loop/)
            const window = tooltip_window()
            const fixture = LevelFixture.level(5, 24)
            fixture.set_row(1, { name: "Ein Programm mit einem sehr langen Namen, der umbricht" })
            fixture.set_row(2, { name: "Kurz" })
            const level = make_level(fixture, { content_height: 400, menu_window: window })
            const cells = slots_of(level).map(s => s.cells.itemAt(0))
            const long_path = "/ein/recht/langer/Pfad/mit/vielen/Ordnern/darin/und/noch/mehr"
            const long_comment = "Ein Kommentar, der so lang ist, dass er gewiss mehrere Zeilen braucht"
            cells[1].tip_requested(true, true)
            level.body.tooltip_arrived(1, 1, "", "/menu", true)
            const tip = findChild(level, "level_tooltip")
            verify(tip)
            compare(tip.box_width, level.level_width - 12, "a long name takes the widest box")
            // Another row's answer while the box is still shown changes its texts in place.
            cells[2].tip_requested(true, true)
            level.body.tooltip_arrived(2, 2, "", "/m", true)
            verify(tip.box_width < 100, "a short name and path give a small box: " + tip.box_width)
            const answer = (comment, path) => {
                cells[2].tip_requested(true, true)
                level.body.tooltip_arrived(level.body.tooltip_request, 2, comment, path, true)
            }
            for (const width of [120, 300, 60, 240]) {
                level.level_width = width
                answer(long_comment, long_path)
                compare(tip.box_width, width - 12)
                answer("", "/m")
            }
            const texts = ["", "x", "/m", long_path, long_comment, "EinLangesWortOhneLeerzeichenDasNichtUmbricht.txt",
                           "kurz lang_langlanglanglanglanglanglanglang x"]
            for (const a of texts) for (const b of texts) for (const width of [100, 180, 300, 20]) {
                level.level_width = width
                answer(a, b)
            }
        }

        function test_a_level_without_tooltip_answers_shows_none() {
            const level = make_level(LevelFixture.level(5, 24), { content_height: 400 })
            slots_of(level)[1].cells.itemAt(0).tip_requested(true, true)
            compare(level.body.tooltip_pending_row, -1)
            compare(level.body.tooltip_row, -1)
        }

        function test_accessible_rows_follow_the_selection_data() {
            return [
                { tag: "first block", selected: 19, first: 0 },
                { tag: "second block", selected: 20, first: 0 },
                { tag: "third block", selected: 45, first: 20 },
            ]
        }
        // The accessible rows, made only while an assistive technology listens.
        function access_items(level) {
            const items = []
            const frame = level.children[0].children[0]
            for (let i = 0; i < frame.children.length; ++i)
                if (frame.children[i].slot !== undefined) items.push(frame.children[i])
            return items
        }
        function cleanup() {
            Look.accessibility_active = false
        }

        function test_accessible_rows_only_while_a_screen_reader_listens() {
            const level = make_level(LevelFixture.level(200, 24), { content_height: 400 })
            compare(access_items(level).length, 0)
            Look.accessibility_active = true
            compare(access_items(level).length, 60)
            Look.accessibility_active = false
            compare(access_items(level).length, 0)
        }

        function test_accessible_rows_follow_the_selection(data) {
            Look.accessibility_active = true
            const level = make_level(LevelFixture.level(200, 24), { content_height: 400, selected_row: data.selected })
            const items = access_items(level)
            compare(items.length, 60)
            compare(items[0].row, data.first)
            compare(items[59].row, data.first + 59)
        }

        function test_accessible_rows_of_a_short_level() {
            Look.accessibility_active = true
            const level = make_level(LevelFixture.level(10, 24, [2], [5]), { content_height: 400, is_active: true, open_row: 2 })
            const items = access_items(level)
            verify(items[9].exists)
            verify(!items[10].exists)
            const folder = findChild(items[2], "access_row")
            verify(folder.accessible_expandable)
            verify(folder.accessible_expanded)
            compare(folder.item_index, 2)
            compare(folder.Accessible.description, "Ordner")
            const separator = findChild(items[5], "access_row")
            compare(separator.Accessible.name, "Trennlinie")
            compare(separator.Accessible.description, "")
            verify(!separator.Accessible.selectable)
            level.is_active = false
            compare(folder.item_index, -1)
        }

        function test_resize_strips_turn_with_the_level() {
            const level = make_level(LevelFixture.level(5, 24), { content_height: 300, resize_enabled: true,
                                                                  from_bottom: true, opens_left: true })
            const far = findChild(level, "far_edge_strip")
            const side = findChild(level, "side_strip")
            compare(far.y, 0)
            compare(side.x, 0)
            const sizes = []
            level.resize_dragged.connect((dx, dy) => sizes.push([dx, dy]))
            far.dragged(10)
            side.dragged(10)
            compare(sizes, [[0, -10], [-10, 0]])
            const widths = []
            level.resize_double_clicked.connect(w => widths.push(w))
            far.double_clicked()
            side.double_clicked()
            compare(widths, [false, true])
            // Deeper levels have none.
            const deeper = make_level(LevelFixture.level(5, 24), { level_index: 1, resize_enabled: true })
            compare(findChild(deeper, "side_strip"), null)
        }

        function test_empty_folder_shows_its_line_and_the_empty_area_below() {
            const level = make_level(LevelFixture.level(0, 24), { content_height: 300, status_text: "(leer)" })
            const body = level.body
            compare(body.entry_count, 0)
            compare(body.empty_area_top, body.list_y - body.base_row_height)
            compare(body.empty_area_height, body.list_area_height + body.base_row_height)
        }

        function test_hovered_level_keeps_the_level_entered_last() {
            const window = hoverWindow
            window.hovered_level = -1
            const first = make_level(LevelFixture.level(2, 24), { level_index: 1, menu_window: window })
            const second = make_level(LevelFixture.level(2, 24), { level_index: 2, menu_window: window })
            first.empty_area_hover_changed(true)
            second.empty_area_hover_changed(true)
            first.empty_area_hover_changed(false)
            compare(window.hovered_level, 2)
            second.empty_area_hover_changed(false)
            compare(window.hovered_level, -1)
        }

        function test_footer_context_kind_data() {
            return [
                { tag: "counts without a note", note: "", kind: 2 },
                { tag: "a note", note: "Neue Version", kind: 4 },
            ]
        }
        function test_footer_context_kind(data) {
            const level = make_level(LevelFixture.level(3, 24), { content_height: 300, notice_text: data.note })
            const kinds = []
            level.app_menu_requested.connect((l, x, y, kind) => kinds.push(kind))
            const area = findChild(level, "footer_area_press")
            verify(area.height > 0)
            mouseClick(area, 10, area.height / 2, Qt.RightButton)
            compare(kinds, [data.kind])
        }

        function test_dragging_the_empty_area_moves_only_a_headerless_first_level() {
            MenuGlobals.function_keys_at_bottom = true
            MenuGlobals.show_directory_title = false
            const level = make_level(LevelFixture.level(2, 24), { content_height: 300 })
            verify(!level.body.header_shown)
            verify(level.body.window_drag_enabled)
            let drags = 0
            level.window_dragged.connect(() => ++drags)
            const area = findChild(level, "empty_area_press")
            mousePress(area, 20, 20)
            mouseMove(area, 23, 21)
            compare(drags, 0)
            mouseMove(area, 26, 22)
            mouseRelease(area, 26, 22)
            compare(drags, 1)
            const deeper = make_level(LevelFixture.level(2, 24), { content_height: 300, level_index: 1 })
            verify(!deeper.body.window_drag_enabled)
            MenuGlobals.function_keys_at_bottom = false
            MenuGlobals.show_directory_title = true
        }
    
        function test_content_shrinking_below_the_view_clamps_the_scroll() {
            const level = make_level(LevelFixture.level(100, 24), { content_height: 400 })
            const body = level.body
            body.level_scroll_by(1e9)
            verify(body.viewport_y < -2000)
            level.lines_height = 24 * 30
            compare(body.viewport_y, body.visible_height - 24 * 30)
            level.lines_height = 24 * 3
            compare(body.viewport_y, 0)
        }

        function test_classic_bar_presses() {
            const level = make_level(LevelFixture.level(400, 24), { content_height: 400 })
            const body = level.body
            const bar = findChild(level, "classic_bar")
            const bottom = body.list_area_height - body.arrow_height / 2
            // The down arrow: a row at once, then a row per tick while held.
            mousePress(bar, bar.width / 2, bottom)
            compare(body.arrow_press_mode, 2)
            compare(body.viewport_y, -24)
            tryVerify(() => body.viewport_y <= -72, 5000)
            mouseRelease(bar, bar.width / 2, bottom)
            compare(body.arrow_press_mode, 0)
            const held = body.viewport_y
            // The track below the thumb pages by the visible height.
            const below = body.arrowbar.thumb_y + body.arrowbar.thumb_length + 5
            mousePress(bar, bar.width / 2, below)
            compare(body.arrow_press_mode, 4)
            compare(body.viewport_y, held - body.visible_height)
            mouseRelease(bar, bar.width / 2, below)
            // A new focus epoch ends a held press.
            mousePress(bar, bar.width / 2, bottom)
            level.focus_epoch += 1
            compare(body.arrow_press_mode, 0)
            mouseRelease(bar, bar.width / 2, bottom)
            // Dragging the thumb to the end of the track reaches the end of the list.
            const thumb_mid = body.arrowbar.thumb_y + body.arrowbar.thumb_length / 2
            mousePress(bar, bar.width / 2, thumb_mid)
            compare(body.arrow_press_mode, 5)
            mouseMove(bar, bar.width / 2, thumb_mid + body.list_area_height)
            compare(body.viewport_y, -body.v_overflow)
            mouseRelease(bar, bar.width / 2, thumb_mid + body.list_area_height)
        }
    }
}
