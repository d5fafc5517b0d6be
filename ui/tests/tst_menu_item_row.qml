import QtQuick
import QtTest
import Korvelin
import Korvelin.App

Item {
    id: stage
    width: 420
    height: 120

TestCase {
    id: test
    name: "MenuItemRow"
    when: windowShown

    function entry(fields) {
        const e = {
            column: 0, folded: false, location: "", has_icon: false, has_marks: false, hidden: false,
            icon: undefined, is_folder: false, symlink: false, starting: false, line: 0, marks: "", name: "Datei.txt",
            other_root: false, in_archive: false, marked: false, plain_folder: false, separator: false,
            submenu: false, target_unanswered: false
        }
        for (const key in fields) e[key] = fields[key]
        return e
    }

    Component {
        id: rowComponent
        MenuItemRow {
            index: 0
            row_width: 300
            row_height: 26
            icon_cell_width: 16
            scale_factor: 1
        }
    }

    SignalSpy { id: spy }

    function make(properties) {
        const row = createTemporaryObject(rowComponent, stage, properties)
        verify(row)
        return row
    }

    function part(row, name) {
        const holder = findChild(row, name)
        verify(holder, name)
        return holder.item !== undefined ? holder.item : holder
    }

    function exists(row, name) {
        const holder = findChild(row, name)
        return holder !== null && (holder.item === undefined ? holder.visible : holder.item !== null)
    }

    function posIn(row, item) {
        return item.mapToItem(row, 0, 0)
    }

    function cleanup() {
        MenuGlobals.names_shown = true
        MenuGlobals.show_link_overlay = true
        Theme.retro_style = false
        Theme.classic_style = false
        Look.right_to_left = false
        Look.reduce_motion = false
        MenuInteraction.own_context_menu = false
        MenuInteraction.drag_drop_allowed = true
        MenuInteraction.settings_changes_allowed = true
        RenameText.text = ""
        RenameText.caret = -1
    }

    // Row layout: icon, name, search-hit folder, spinner, chevron; reversed in a mirrored row.
    function test_row_layout_cells_data() {
        return [
            { tag: "plain file", e: {}, rtl: false,
              cells: { icon_x: 13, name_x: 37, name_w: 250 } },
            { tag: "folder with chevron", e: { submenu: true, is_folder: true }, rtl: false,
              cells: { icon_x: 13, name_x: 37, name_w: 236, chevron_x: 281 } },
            { tag: "busy folder: spinner instead of chevron", e: { submenu: true, starting: true }, rtl: false,
              cells: { icon_x: 13, name_x: 37, name_w: 226, spinner_x: 271 } },
            { tag: "mirrored folder", e: { submenu: true }, rtl: true,
              cells: { chevron_x: 13, name_x: 27, name_w: 236, icon_x: 271 } },
        ]
    }
    function test_row_layout_cells(data) {
        Look.right_to_left = data.rtl
        const row = make({ entry: entry(data.e) })
        for (const key in data.cells) compare(row.cells[key], data.cells[key], key)
    }

    function test_long_location_takes_at_most_45_percent_and_name_the_rest() {
        const row = make({ entry: entry({ location: "Unterordner/".repeat(30) }) })
        compare(row.cells.location_w, 0.45 * 300)
        compare(row.cells.name_w, 300 - 13 - 13 - 16 - 2 * 8 - 135)
        const location = part(row, "ItemLocation")
        compare(location.horizontalAlignment, Text.AlignRight)
        verify(location.truncated)
        const brief = make({ entry: entry({ location: "a" }) })
        verify(brief.cells.location_w < 20)
        verify(brief.cells.name_w > 200)
        // Right to left: the name keeps to the icon side (now the right), the folder to the left.
        Look.right_to_left = true
        compare(part(row, "ItemName").horizontalAlignment, Text.AlignRight)
        compare(location.horizontalAlignment, Text.AlignLeft)
        verify(row.cells.location_x < row.cells.name_x)
        verify(row.cells.name_x < row.cells.icon_x)
    }

    function test_icon_only_tile_is_centred_and_never_negative() {
        MenuGlobals.names_shown = false
        Look.right_to_left = true
        const row = make({ row_width: 40, entry: entry({ submenu: true }) })
        compare(row.inset, 1)
        compare(row.content_left, 12)
        compare(row.cells.icon_x, 12)
        verify(!row.mirrored)
        verify(!exists(row, "ItemName"))
        verify(exists(row, "IconOnlySpacer"))
        row.row_width = 10
        compare(row.content_left, 0)
        // The tile chevron sits at the end where the submenus open.
        const compact = part(row, "SubmenuArrowCompact")
        row.row_width = 40
        compare(compact.x, 33)
        compare(compact.y, 9.5)
        compare(Qt.size(compact.width, compact.height), Qt.size(4, 7))
        row.opens_left = true
        compare(compact.x, 3)
        compare(compact.glyph, "chevron_left")
    }

    function test_font_size_falls_back_to_window_then_twelve() {
        const row = make({ entry: entry({}) })
        compare(row.text_size, 12)
        compare(row.small_font_size, 0.85 * 12)
        row.window_font_size = 14
        compare(row.text_size, 14)
        row.font_size = 10
        compare(row.small_font_size, 8.5)
        compare(part(row, "ItemName").font.pixelSize, 10)
    }

    // A name that fits exactly is not cut; one pixel less is.
    function test_name_cut_is_reported_to_the_row() {
        const row = make({ entry: entry({ name: "Ein Name" }) })
        const name = part(row, "ItemName")
        const natural = name.implicitWidth
        row.row_width = 300 - (row.cells.name_w - natural)
        compare(row.cells.name_w, natural)
        verify(!row.name_elided)
        row.row_width -= 1
        verify(row.name_elided)
        // The highlighted name replaces the plain one and reports at once.
        row.row_width = 300
        row.entry = entry({ name: "Ein Name", has_marks: true, marks: "Ein <b>Na</b>me" })
        verify(!exists(row, "ItemName"))
        const marked = part(row, "ItemNameHighlighted")
        compare(marked.font.pixelSize, row.text_size)
        verify(!row.name_elided)
    }

    function test_hairline_is_whole_device_pixels_data() {
        return [{ tag: "1.0", scale: 1, px: 1 }, { tag: "1.5", scale: 1.5, px: 1 }, { tag: "2.0", scale: 2, px: 2 }]
    }
    function test_hairline_is_whole_device_pixels(data) {
        const row = make({ scale_factor: data.scale, entry: entry({ separator: true, name: "" }) })
        const rule = findChild(part(row, "SeparatorLine"), "rule")
        fuzzyCompare(rule.height * data.scale, data.px, 1e-9)
        compare(rule.x, 13)
        compare(rule.width, 274)
        fuzzyCompare(rule.y, (26 - rule.height) / 2, 1e-9)
        compare(rule.opacity, 0.4)
    }

    function test_separator_parts_data() {
        return [
            { tag: "plain", e: { separator: true, name: "" }, line: true, header: false },
            { tag: "labelled", e: { separator: true, name: "Werkzeuge" }, line: false, header: true },
            { tag: "entry", e: {}, line: false, header: false },
        ]
    }
    function test_separator_parts(data) {
        const row = make({ entry: entry(data.e) })
        compare(exists(row, "SeparatorLine"), data.line)
        compare(exists(row, "SectionHeader"), data.header)
        compare(findChild(row, "content").visible, !data.e.separator)
    }

    function test_section_header_chevron_label_and_rule() {
        const row = make({ entry: entry({ separator: true, name: "Werkzeuge" }) })
        const header = part(row, "SectionHeader")
        const chevron = findChild(header, "chevron")
        const label = findChild(header, "label")
        const rule = findChild(header, "rule")
        compare(chevron.glyph, "fold_open")
        compare(chevron.x, 13)
        compare(chevron.y, 9)
        compare(label.x, 27)
        compare(label.font.weight, 600)
        compare(rule.x, 27 + label.width + 6)
        compare(rule.x + rule.width, 300 - 13)
        row.entry = entry({ separator: true, name: "Werkzeuge", folded: true })
        compare(chevron.glyph, "fold_closed")
        Look.right_to_left = true
        compare(chevron.glyph, "fold_closed_mirrored")
        compare(rule.x, 13)
        compare(chevron.x, 300 - 13 - 8)
        // A label longer than the row keeps the chevron and leaves the rule no width.
        row.entry = entry({ separator: true, name: "Sehr lange Überschrift ".repeat(10) })
        compare(rule.width, 0)
        compare(label.width, 300 - 26 - 8 - 12)
        verify(label.truncated)
        // Highlighted: label and chevron take the highlight text colour, the rule does not.
        row.selected = true
        compare(label.color, Theme.selected_text)
        compare(rule.color, Theme.secondary_text)
    }

    function test_insertion_bar_straddles_the_edge() {
        const row = make({ entry: entry({}), drop_after: true })
        const bar = part(row, "InsertionBar")
        compare(posIn(row, bar).y, 25)
        compare(posIn(row, bar).x, 10)
        compare(bar.width, 280)
        compare(bar.height, 2)
        row.drop_before = true
        compare(posIn(row, bar).y, -1)
    }

    function test_rings_inset_and_corners_data() {
        return [
            { tag: "cards", retro: false, names: true, inset: 6, radius: 8 },
            { tag: "retro", retro: true, names: true, inset: 3, radius: 0 },
            { tag: "icon only", retro: false, names: false, inset: 1, radius: 8 },
        ]
    }
    function test_rings_inset_and_corners(data) {
        Theme.retro_style = data.retro
        MenuGlobals.names_shown = data.names
        const row = make({ entry: entry({}), drop_into: true, held: true })
        for (const name of ["DropTargetRing", "PressRing"]) {
            const ring = part(row, name)
            compare(posIn(row, ring).x, data.inset, name)
            compare(ring.width, 300 - 2 * data.inset, name)
            compare(ring.radius, data.radius, name)
        }
        compare(part(row, "DropTargetRing").border.width, 2)
        compare(part(row, "PressRing").border.width, 1)
    }

    function test_press_ring_colours() {
        const row = make({ entry: entry({}), held: true })
        const ring = part(row, "PressRing")
        compare(ring.border.color, Theme.held_folder)
        row.selected = true
        compare(ring.border.color, Theme.held_folder)
        row.force_pressed = true
        compare(ring.border.color, Theme.click_border)
        row.selected = false
        compare(ring.border.color, Theme.click_border_accent)
    }

    function test_row_fill_by_state() {
        const row = make({ entry: entry({}) })
        const fill = findChild(row, "background")
        compare(fill.color, Qt.rgba(0, 0, 0, 0))
        row.open_child = true
        compare(fill.color, Theme.hover_background)
        row.selected = true
        compare(fill.color, Theme.selected_background)
        row.selection_muted = true
        compare(fill.color, Theme.open_folder)
        row.entry = entry({ marked: true })
        compare(fill.color, Theme.selected_background)
    }

    function test_busy_band_sweeps_and_veil_with_reduced_motion() {
        const row = make({ entry: entry({ starting: true }) })
        const overlay = part(row, "BusyOverlay")
        const w = 300 - 12
        compare(overlay.frame_width, w)
        row.spin_clock = 0
        fuzzyCompare(overlay.band_x, -0.6 * w, 1e-6)
        row.spin_clock = 550
        fuzzyCompare(overlay.band_x, 0.2 * w, 1e-6)
        row.spin_clock = 1100
        fuzzyCompare(overlay.band_x, -0.6 * w, 1e-6)
        verify(findChild(overlay, "BusyShimmer").visible)
        verify(!findChild(overlay, "BusyVeil").visible)
        Look.reduce_motion = true
        verify(findChild(overlay, "BusyVeil").visible)
        verify(!findChild(overlay, "BusyShimmer").visible)
        compare(findChild(overlay, "BusyVeil").radius, 8)
        // Reduced motion stops the clock; the overlay stays.
        verify(!row.spinner_running)
        compare(row.spin_clock, 0)
    }

    function test_spinner_clock_runs_while_starting() {
        const row = make({ entry: entry({ starting: true }) })
        tryVerify(() => row.spin_clock >= 99, 5000)
        row.entry = entry({})
        compare(row.spin_clock, 0)
        verify(!exists(row, "BusyOverlay"))
    }

    function test_spinner_dot_and_ring_data() {
        return [
            { tag: "whole second: top", size: 16, clock: 2000, dx: 0, dy: -1 },
            { tag: "quarter second: right", size: 16, clock: 250, dx: 1, dy: 0 },
        ]
    }
    function test_spinner_dot_and_ring(data) {
        const row = make({ entry: entry({ starting: true }) })
        const spinner = part(row, "RowBusySpinner")
        row.spin_clock = data.clock
        const r = spinner.ring_radius
        fuzzyCompare(spinner.dot_x, 8 + data.dx * r, 1e-6)
        fuzzyCompare(spinner.dot_y, 8 + data.dy * r, 1e-6)
        compare(spinner.ring_width, 2)
        compare(posIn(row, spinner).y, 5)
    }

    function test_spinner_ring_width_is_clamped() {
        const spinner = createTemporaryQmlObject("import Korvelin; BusySpinner {}", test)
        for (const [size, width] of [[13, 2], [26, 2], [32.5, 2.5], [39, 3], [60, 3]]) {
            spinner.size = size
            compare(spinner.ring_width, width, "size " + size)
        }
    }

    function test_tile_spinner_shrinks_to_the_row() {
        MenuGlobals.names_shown = false
        const row = make({ row_width: 40, row_height: 20, entry: entry({ starting: true }) })
        const spinner = part(row, "IconBusySpinner")
        compare(spinner.size, 20)
        compare(spinner.x, -2)
        compare(spinner.y, 0)
        verify(!exists(row, "RowBusySpinner"))
        row.row_height = 40
        compare(spinner.size, 24)
        compare(spinner.y, 8)
        row.selected = true
        compare(spinner.colour, Theme.selection_accent)
    }

    function test_arrows_by_entry_and_style_data() {
        return [
            { tag: "file", e: {}, classic: false, arrow: false, spinner: false },
            { tag: "folder", e: { submenu: true, is_folder: true }, classic: false, arrow: true, spinner: false },
            { tag: "archive shown as folder", e: { submenu: true }, classic: false, arrow: true, spinner: false },
            { tag: "classic style", e: { submenu: true, is_folder: true }, classic: true, arrow: false, spinner: false },
            { tag: "busy folder", e: { submenu: true, is_folder: true, starting: true }, classic: false, arrow: false, spinner: true },
        ]
    }
    function test_arrows_by_entry_and_style(data) {
        Theme.classic_style = data.classic
        const row = make({ entry: entry(data.e) })
        compare(exists(row, "SubmenuArrow"), data.arrow)
        compare(exists(row, "RowBusySpinner"), data.spinner)
        if (data.arrow) {
            const arrow = part(row, "SubmenuArrow")
            compare(posIn(row, arrow).y, 8)
            compare(posIn(row, arrow).x, row.cells.chevron_x)
            compare(arrow.glyph, "chevron_right")
            row.opens_left = true
            compare(arrow.glyph, "chevron_left")
        }
    }

    function test_icon_parts_data() {
        return [
            { tag: "folder silhouette", e: { is_folder: true }, shown: "FolderPlaceholderIcon",
              geometry: [0, 6, 16, 14] },
            { tag: "page silhouette", e: {}, shown: "FilePlaceholderIcon", geometry: [2, 5.5, 12, 15] },
            { tag: "archive gets the page", e: { submenu: true }, shown: "FilePlaceholderIcon", geometry: [2, 5.5, 12, 15] },
        ]
    }
    function test_icon_parts(data) {
        const row = make({ entry: entry(data.e) })
        for (const name of ["ItemIcon", "FolderPlaceholderIcon", "FilePlaceholderIcon"])
            compare(exists(row, name), name === data.shown, name)
        const icon = part(row, data.shown)
        compare([icon.x, icon.y, icon.width, icon.height], data.geometry)
    }

    function test_page_silhouette_colours_follow_the_scheme() {
        const row = make({ entry: entry({}) })
        const page = part(row, "FilePlaceholderIcon")
        compare(page.colour, Theme.dark ? "#8e8e93" : "#e5e5ea")
        compare(page.outline_colour, "#aeaeb2")
        compare(findChild(row, "icon_cell").x, 13)
    }

    function test_own_icon_replaces_the_silhouette_in_place() {
        const row = make({ entry: entry({ is_folder: true }) })
        const before = row.cells.name_x
        row.has_own_icon = true
        verify(!exists(row, "FolderPlaceholderIcon"))
        const icon = part(row, "ItemIcon")
        compare([icon.x, icon.y, icon.width, icon.height], [0, 5, 16, 16])
        compare(row.cells.name_x, before)
    }

    function test_link_badge_drawn_or_picture() {
        const row = make({ entry: entry({ symlink: true }) })
        verify(exists(row, "LinkBadge"))
        verify(!exists(row, "LinkBadgeImage"))
        const badge = part(row, "LinkBadge")
        fuzzyCompare(badge.width, 7.2, 1e-6)
        fuzzyCompare(badge.y, 13 + 8 - 7.2, 1e-6)
        compare(badge.x, 0)
        fuzzyCompare(findChild(badge, "arrow").width, 5.04, 1e-6)
        MenuGlobals.show_link_overlay = false
        verify(!exists(row, "LinkBadge"))
    }

    function test_arrow_badge_position_data() {
        return [
            { tag: "names", names: true, rtl: false, x: 300 - 6 - 20, y: 5 },
            { tag: "names mirrored", names: true, rtl: true, x: 6 + 4, y: 5 },
            { tag: "icon only", names: false, rtl: false, x: 300 - 17, y: 1 },
        ]
    }
    function test_arrow_badge_position(data) {
        MenuGlobals.names_shown = data.names
        Look.right_to_left = data.rtl
        const row = make({ entry: entry({}), arrow_badge: true })
        const badge = part(row, "ArrowBadge")
        compare(badge.x, data.x)
        compare(badge.y, data.y)
        compare(findChild(badge, "arrow").glyph, data.rtl ? "badge_arrow_mirrored" : "badge_arrow")
    }

    function test_faded_entry_is_drawn_at_half_opacity() {
        const row = make({ entry: entry({ hidden: true }) })
        compare(findChild(row, "content_layer").opacity, 0.5)
    }

    // Pointer input.
    function test_click_activates_and_modifiers_mark() {
        const row = make({ entry: entry({}) })
        const activated = createTemporaryObject(spyComponent, test, { target: row, signalName: "activated" })
        const modified = createTemporaryObject(spyComponent, test, { target: row, signalName: "modified_click" })
        mouseClick(row, 50, 10)
        compare(activated.count, 1)
        mouseClick(row, 50, 10, Qt.LeftButton, Qt.ControlModifier)
        compare(activated.count, 1)
        compare(modified.count, 1)
        compare(Array.from(modified.signalArguments[0]), [true, false])
    }

    function test_drag_beyond_five_pixels_drags_out_and_does_not_activate() {
        const row = make({ entry: entry({}) })
        const activated = createTemporaryObject(spyComponent, test, { target: row, signalName: "activated" })
        const out = createTemporaryObject(spyComponent, test, { target: row, signalName: "drag_out" })
        mousePress(row, 50, 10)
        mouseMove(row, 53, 12)
        compare(out.count, 0)
        mouseMove(row, 54, 12)
        compare(out.count, 1)
        compare(Array.from(out.signalArguments[0]), [false])
        mouseRelease(row, 54, 12)
        compare(activated.count, 0)
    }

    // Touch moves reach the row with the next frame, and nothing else may ask for one.
    function next_frame() {
        stage.Window.window.update()
        wait(0)
    }

    function test_touch_moving_before_the_hold_cancels_it() {
        const row = make({ entry: entry({}) })
        const pointer = findChild(row, "pointer")
        const out = createTemporaryObject(spyComponent, test, { target: row, signalName: "drag_out" })
        const activated = createTemporaryObject(spyComponent, test, { target: row, signalName: "activated" })
        const touch = touchEvent(row)
        touch.press(0, row, 50, 10).commit()
        verify(row.touch_press)
        touch.move(0, row, 59, 10).commit()
        tryVerify(() => row.moved_away, 5000)
        touch.release(0, row, 59, 10).commit()
        tryVerify(() => !pointer.pressed, 5000)
        compare(out.count, 0)
        compare(activated.count, 0)
    }

    function test_touch_drags_after_the_hold() {
        const row = make({ entry: entry({}) })
        const pointer = findChild(row, "pointer")
        const out = createTemporaryObject(spyComponent, test, { target: row, signalName: "drag_out" })
        const activated = createTemporaryObject(spyComponent, test, { target: row, signalName: "activated" })
        const touch = touchEvent(row)
        touch.press(0, row, 50, 10).commit()
        tryVerify(() => row.long_pressed, 5000)
        verify(row.highlighted)
        for (const [y, dragged] of [[12, 0], [17, 1]]) {
            touch.move(0, row, 60, y).commit()
            next_frame()
            tryCompare(pointer, "mouseY", y, 5000)
            compare(out.count, dragged, "at " + y)
        }
        compare(Array.from(out.signalArguments[0]), [false])
        touch.release(0, row, 60, 17).commit()
        tryVerify(() => !pointer.pressed, 5000)
        compare(activated.count, 0)
    }

    function test_right_drag_drags_out_without_a_menu() {
        const row = make({ entry: entry({}) })
        const out = createTemporaryObject(spyComponent, test, { target: row, signalName: "drag_out" })
        const secondary = createTemporaryObject(spyComponent, test, { target: row, signalName: "secondary_click" })
        mousePress(row, 50, 10, Qt.RightButton)
        mouseMove(row, 60, 10)
        mouseRelease(row, 60, 10, Qt.RightButton)
        compare(out.count, 1)
        compare(Array.from(out.signalArguments[0]), [true])
        compare(secondary.count, 0)
        mouseClick(row, 50, 10, Qt.RightButton)
        compare(secondary.count, 1)
    }

    function test_reorder_leaving_the_range_turns_into_drag_out() {
        const row = make({ entry: entry({}), reorder_enabled: true, drag_min_x: 20, drag_max_x: 200 })
        const events = []
        row.reorder_started.connect(() => events.push("started"))
        row.reorder_moved.connect((x, y) => events.push("moved " + x))
        row.reorder_cancelled.connect(() => events.push("cancelled"))
        row.drag_out.connect((right) => events.push("out " + right))
        row.reorder_dropped.connect(() => events.push("dropped"))
        mousePress(row, 50, 10)
        mouseMove(row, 60, 10)
        mouseMove(row, 100, 10)
        mouseMove(row, 250, 10)
        mouseMove(row, 100, 10)
        mouseRelease(row, 100, 10)
        compare(events, ["started", "moved 60", "moved 100", "cancelled", "out false"])
    }

    function test_plain_divider_ignores_pointer_unless_reorderable() {
        const row = make({ entry: entry({ separator: true, name: "" }) })
        const hovered = createTemporaryObject(spyComponent, test, { target: row, signalName: "hovered" })
        const activated = createTemporaryObject(spyComponent, test, { target: row, signalName: "activated" })
        mouseMove(row, 50, 10)
        mouseClick(row, 50, 10)
        mouseDoubleClickSequence(row, 50, 10)
        compare(hovered.count, 0)
        compare(activated.count, 0)
        verify(!row.hover_look)
        row.reorder_enabled = true
        compare(findChild(row, "pointer").cursorShape, Qt.OpenHandCursor)
        verify(findChild(row, "pointer").enabled)
    }

    function test_context_menu_entries_data() {
        return [
            { tag: "file", e: {}, manual: false, keys: ["open", "show_in_file_manager"] },
            { tag: "file in manual order", e: {}, manual: true, keys: ["open", "show_in_file_manager", "reset_order"] },
            { tag: "folder", e: { is_folder: true, submenu: true }, manual: false,
              keys: ["open", "show_in_file_manager", "separate_menu"], separate: Texts.context_menu_labels.as_own_menu },
            { tag: "folder of another menu", e: { is_folder: true, other_root: true }, manual: true,
              keys: ["open", "show_in_file_manager", "separate_menu", "reset_order"],
              separate: Texts.context_menu_labels.edit_own_menu },
            { tag: "unanswered link target", e: { is_folder: true, target_unanswered: true }, manual: false,
              keys: ["open", "show_in_file_manager"] },
            { tag: "settings locked", e: { is_folder: true }, manual: false, locked: true,
              keys: ["open", "show_in_file_manager"] },
        ]
    }
    function test_context_menu_entries(data) {
        MenuInteraction.own_context_menu = true
        MenuInteraction.settings_changes_allowed = !data.locked
        const row = make({ entry: entry(data.e), has_manual_order: data.manual })
        mouseClick(row, 50, 10, Qt.RightButton)
        const menu = row.context_menu_popup
        verify(menu)
        tryVerify(() => menu.visible)
        compare(menu.entries.map(e => e.key), data.keys)
        if (data.separate) compare(menu.entries[2].text, data.separate)
        // A window of its own with its corner at the pointer.
        const at = row.mapToGlobal(50, 10)
        compare(Qt.point(menu.x, menu.y), Qt.point(at.x, at.y))
        // Opening again on the same row leaves one menu.
        const first = menu
        row.open_item_context_menu(5, 5)
        verify(row.context_menu_popup !== first)
        tryVerify(() => !first || !first.visible)
        row.context_menu_popup.close_menu()
        compare(row.context_menu_popup, null)
    }

    // Each entry raises its callback of the row once the menu has closed.
    function test_context_menu_choices_data() {
        return [
            { tag: "open", signal: "activated" },
            { tag: "show_in_file_manager", signal: "show_in_file_manager" },
            { tag: "separate_menu", signal: "separate_menu_requested" },
            { tag: "reset_order", signal: "order_reset_requested" },
        ]
    }
    function test_context_menu_choices(data) {
        MenuInteraction.own_context_menu = true
        const row = make({ entry: entry({ is_folder: true }), has_manual_order: true })
        const raised = createTemporaryObject(spyComponent, test, { target: row, signalName: data.signal })
        row.open_item_context_menu(5, 5)
        const menu = row.context_menu_popup
        menu.activate(menu.entries.findIndex(e => e.key === data.tag))
        compare(raised.count, 1)
        compare(row.context_menu_popup, null)
        verify(!menu || !menu.visible)
    }

    function test_context_menu_request_opens_on_the_selected_row_only() {
        MenuInteraction.own_context_menu = true
        const row = make({ entry: entry({}) })
        row.context_menu_row = 1
        verify(!row.context_menu_popup)
        row.selected = true
        row.context_menu_row = 2
        const menu = row.context_menu_popup
        verify(menu)
        // Beside the row, its tops level: the row stays in view.
        const at = row.mapToGlobal(row.row_width, 0)
        compare(Qt.point(menu.x, menu.y), Qt.point(at.x, at.y))
        // Asked again while it shows, before it may have the keys: it stays, and no other opens.
        tryVerify(() => menu.visible)
        row.context_menu_row = 3
        compare(row.context_menu_popup, menu)
        verify(menu.visible)
        menu.close_menu()
        row.context_menu_row = 4
        verify(row.context_menu_popup && row.context_menu_popup !== menu)
        row.context_menu_popup.close_menu()
        // The request going on to another level reaches this one as 0.
        row.context_menu_row = 0
        verify(!row.context_menu_popup)
        const divider = make({ entry: entry({ separator: true, name: "x" }), selected: true })
        divider.context_menu_row = 3
        verify(!divider.context_menu_popup)
    }

    // Rename box.
    function test_rename_selects_up_to_the_byte_offset_data() {
        return [
            { tag: "ascii stem", name: "Bericht.txt", bytes: 7, end: 7 },
            { tag: "umlauts count two bytes", name: "Grüße.txt", bytes: 7, end: 5 },
            { tag: "inside a character moves forward", name: "Grüße.txt", bytes: 3, end: 3 },
            { tag: "surrogate pair", name: "a😀b.txt", bytes: 5, end: 3 },
            { tag: "zero selects nothing", name: "Bericht.txt", bytes: 0, end: 0 },
            { tag: "beyond the text is clamped", name: "Bericht", bytes: 400, end: 7 },
        ]
    }
    function test_rename_selects_up_to_the_byte_offset(data) {
        RenameText.text = data.name
        RenameText.caret = -1
        const row = make({ entry: entry({ name: data.name }), renaming: true, edit_cursor: data.bytes })
        const field = part(row, "RenameField")
        verify(field.input.activeFocus)
        compare(field.input.selectionStart, 0)
        compare(field.input.selectionEnd, data.end)
        compare(field.input.cursorPosition, data.end)
        verify(!exists(row, "ItemName"))
    }

    function test_rename_keys_commit_cancel_and_are_swallowed() {
        RenameText.text = "Alt.txt"
        RenameText.caret = -1
        const row = make({ entry: entry({ name: "Alt.txt" }), renaming: true, edit_cursor: 3 })
        const field = part(row, "RenameField")
        const committed = createTemporaryObject(spyComponent, test, { target: row, signalName: "rename_committed" })
        const cancelled = createTemporaryObject(spyComponent, test, { target: row, signalName: "rename_cancelled" })
        keyClick("N")
        keyClick("e")
        keyClick("u")
        compare(RenameText.text, "Neu.txt")
        let leaked = 0
        const catcher = createTemporaryQmlObject("import QtQuick; Item { signal got(); Keys.onPressed: got() }", stage)
        catcher.got.connect(() => ++leaked)
        keyClick(Qt.Key_F2)
        keyClick(Qt.Key_Escape)
        compare(cancelled.count, 1)
        compare(leaked, 0)
        keyClick(Qt.Key_Return)
        compare(committed.count, 1)
        // Leaving the box commits as well.
        catcher.forceActiveFocus()
        compare(committed.count, 2)
        compare(field.width, row.cells.name_w)
        MenuGlobals.names_shown = false
        verify(!exists(row, "RenameField"))
    }

    function test_tip_after_resting_and_forced_when_the_name_is_whole() {
        const row = make({ entry: entry({ name: "kurz" }) })
        const tips = createTemporaryObject(spyComponent, test, { target: row, signalName: "tip_requested" })
        mouseMove(row, 50, 10)
        tryCompare(tips, "count", 1, 5000)
        compare(Array.from(tips.signalArguments[0]), [true, false])
        mouseMove(row, 50, 60)
        mouseMove(stage, 5, 100)
        tryCompare(tips, "count", 2, 5000)
        compare(Array.from(tips.signalArguments[1]), [false, false])
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
}
