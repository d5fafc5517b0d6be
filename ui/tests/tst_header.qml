import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

Item {
    id: stage
    width: 400
    height: 500

    ListModel { id: no_commands }
    ListModel {
        id: one_command
        ListElement { command: "pin"; label: "Anheften"; key_hint: "P"; icon_path: "M 2 2 L 12 12"; toggle: true }
    }
    ListModel {
        id: two_commands
        ListElement { command: "pin"; label: "Anheften"; key_hint: "P"; icon_path: "M 2 2 L 12 12"; toggle: true }
        ListElement { command: "quit"; label: "Beenden"; key_hint: "Q"; icon_path: "M 2 12 L 12 2"; toggle: false }
    }
    ListModel {
        id: three_commands
        ListElement { command: "pin"; label: "Anheften"; key_hint: ""; icon_path: "M 2 2 L 12 12"; toggle: true }
        ListElement { command: "restart"; label: "Neu starten"; key_hint: ""; icon_path: "M 2 2 L 12 12"; toggle: false }
        ListElement { command: "quit"; label: "Beenden"; key_hint: ""; icon_path: "M 2 2 L 12 12"; toggle: false }
    }

    Component {
        id: titleComponent
        TitleLine { bar_height: 26; text_height: 20 }
    }
    Component {
        id: buttonsComponent
        HeaderButtons { row_height: 30; in_header: true }
    }
    Component {
        id: holdComponent
        LongPressPart { press_x: 100; press_y: 100 }
    }
    Component {
        id: iconButtonComponent
        HeaderIconButton { icon_path: "M 2 2 L 12 12"; label: "Suche"; key_hint: "S" }
    }
    Component {
        id: frameComponent
        PopupFrame {}
    }
    Component {
        id: levelComponent
        LevelView {
            level_width: 300
            max_level_height: 400
            window_height: 500
            measure_row_height: 26
            base_row_height: 26
            content_height: 300
            title: "Dokumente"
        }
    }

    TestCase {
        name: "Header"
        when: windowShown

        // Every item below `root` of that object name, in tree order.
        function find_all(root, name) {
            const found = []
            const walk = (item) => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === name) found.push(child)
                    walk(child)
                }
            }
            walk(root)
            return found
        }

        function init() {
            MenuGlobals.app_menu_row_model = no_commands
            MenuGlobals.extra_row = true
            MenuGlobals.open_folder_key_shown = true
            MenuGlobals.show_search_bar = true
            MenuGlobals.show_directory_title = true
            MenuGlobals.function_keys_at_bottom = false
            MenuGlobals.pinned = false
            MenuInteraction.header_footer_changes_allowed = true
            Look.right_to_left = false
            LogoPicture.picture_set = false
            MenuGlobals.show_function_key_feedback = false
            MenuGlobals.size_factor = 1
            Look.reduce_motion = false
        }
        function cleanup() {
            init()
            MenuGlobals.app_menu_row_model = null
            MenuInteraction.header_footer_changes_allowed = false
        }

        // --- title line ---

        function test_title_choice_data() {
            const full = "/home/anna/Dokumente/Projekte/Haus am See/Rechnungen"
            return [
                { tag: "no variants: the title, even too full", title: full, variants: [], width: 100, shown: full },
                { tag: "one variant is shown", title: "x", variants: ["Rechnungen"], width: 1000, shown: "Rechnungen" },
                { tag: "the first that fits", title: "x", variants: [full, "Haus am See/Rechnungen", "Rechnungen"],
                  width: 60 + 200, shown: "Haus am See/Rechnungen" },
                { tag: "none of the first four fits: the last, the fifth never tried", title: "x",
                  variants: [full, full, full, full, "kurz", "Ende"], width: 120, shown: "Ende" },
            ]
        }
        function test_title_choice(data) {
            const line = createTemporaryObject(titleComponent, stage, { title: data.title, title_variants: data.variants,
                                                                      line_width: data.width })
            compare(line.shown_title, data.shown)
        }

        // A folder's name that looks like markup is drawn as written, tag and all.
        function test_title_markup_is_text() {
            const plain = createTemporaryObject(titleComponent, stage, { title: "Titel", line_width: 1000 })
            const tagged = createTemporaryObject(titleComponent, stage, { title: "<span>Titel", line_width: 1000 })
            verify(tagged.implicitWidth > plain.implicitWidth, "the tag takes room of its own")
        }

        // A list replaced by a model (a level's record arriving): the count follows at once,
        // never read from the stale list form.
        function test_title_variants_from_list_to_model() {
            failOnWarning(/TitleLine/)
            const line = createTemporaryObject(titleComponent, stage, { title: "x", title_variants: [], line_width: 1000 })
            compare(line.variant_count, 0)
            line.title_variants = two_commands
            compare(line.variant_count, 2)
            line.title_variants = ["Rechnungen"]
            compare(line.variant_count, 1)
            compare(line.shown_title, "Rechnungen")
        }

        function test_title_paddings_and_icon() {
            MenuGlobals.app_menu_row_model = three_commands
            MenuGlobals.extra_row = false
            const line = createTemporaryObject(titleComponent, stage, { first_level: true, buttons_shown: true,
                                                                      line_width: 300, title: "Start" })
            compare(line.end_padding, 3 * 32 + 12)
            line.buttons_shown = false
            compare(line.end_padding, 16)
            compare(line.start_padding, 44)
            MenuGlobals.show_search_bar = false
            compare(line.start_padding, 16)

            compare(line.icon_size, 20)
            line.bar_height = 40
            compare(line.icon_size, 40 * 20 / 26)
            line.bar_height = 26

            // The program's icon only on the first level; it takes its width and 7 px from the room.
            const room = line.title_room
            LogoPicture.picture_set = true
            verify(line.icon_shown)
            compare(line.title_room, room - 27)
            compare(findChild(line, "title_icon_cell").x, 16)
            compare(findChild(line, "title_text").x, 16 + 27)
            Look.right_to_left = true
            compare(findChild(line, "title_icon_cell").x, 300 - 16 - 20)
            compare(findChild(line, "title_text").x, 16)
            line.first_level = false
            verify(!line.icon_shown)
        }

        // --- button row ---

        function test_button_row_places_from_the_outer_edge() {
            MenuGlobals.app_menu_row_model = two_commands
            const row = createTemporaryObject(buttonsComponent, stage, { first_level: true })
            row.row_x = 300 - row.row_width
            compare(row.row_width, 104)
            compare(row.x, 196)
            const more = findChild(row, "more_button")
            compare(more.x, 68)
            compare(more.y, 2)
            const commands = find_all(row, "command_button")
            compare(commands.length, 2)
            compare(commands.map(b => b.x), [4, 36])
            compare(commands.map(b => b.command), ["pin", "quit"])

            // Mirrored: the row at the left, settings and more at 10, the commands to its right.
            Look.right_to_left = true
            row.row_x = 0
            compare(more.x, 10)
            compare(commands.map(b => b.x), [74, 42])
        }

        function test_button_row_counts_and_looks() {
            MenuGlobals.extra_row = false
            const empty = createTemporaryObject(buttonsComponent, stage, { first_level: true })
            compare(empty.row_width, 8)
            compare(findChild(empty, "more_button"), null)

            MenuGlobals.app_menu_row_model = two_commands
            MenuGlobals.extra_row = true
            const row = createTemporaryObject(buttonsComponent, stage, { first_level: true })
            const pin = find_all(row, "command_button")[0]
            const quit = find_all(row, "command_button")[1]
            verify(pin.checkable && !pin.checked)
            MenuGlobals.pinned = true
            verify(pin.checked && !quit.checked)
            compare(pin.icon_fill, Theme.accent)
            compare(quit.icon_fill, "#00000000")

            // A deeper level: only the open-folder button, in slot 1; the commands hidden by a clip.
            const deeper = createTemporaryObject(buttonsComponent, stage, { first_level: false })
            compare(deeper.row_width, 40)
            compare(findChild(deeper, "more_button"), null)
            compare(findChild(deeper, "open_folder_button").x, 4)
            verify(find_all(deeper, "command_button").every(b => b.parent.clip))
        }

        function test_button_row_requests() {
            MenuGlobals.app_menu_row_model = two_commands
            const row = createTemporaryObject(buttonsComponent, stage, { first_level: true })
            const seen = []
            row.command_clicked.connect(c => seen.push("click " + c))
            row.command_menu_requested.connect((c, x, y) => seen.push("menu " + c))
            row.more_clicked.connect((x, y, w, h) => seen.push("more " + w + "x" + h))
            row.menu_requested.connect((x, y) => seen.push("app menu"))
            const quit = find_all(row, "command_button")[1]
            const more = findChild(row, "more_button")
            mouseClick(quit, 13, 13)
            mouseClick(quit, 13, 13, Qt.RightButton)
            mouseClick(more, 13, 13)
            mousePress(more, 13, 13, Qt.RightButton)
            mouseRelease(more, 13, 13, Qt.RightButton)
            compare(seen, ["click quit", "menu quit", "more 26x26", "app menu"])
        }

        // --- press and hold ---

        function test_hold_cancel_by_distance_data() {
            return [
                { tag: "exactly 8 px keeps it", x: 108, y: 92, armed: true },
                { tag: "8.1 px across cancels", x: 108.1, y: 100, armed: false },
                { tag: "8.1 px down cancels", x: 100, y: 91.9, armed: false },
                { tag: "no vertical distance: the horizontal decides", x: 105, y: NaN, armed: true },
            ]
        }
        function test_hold_cancel_by_distance(data) {
            const hold = createTemporaryObject(holdComponent, stage, { armed: true })
            hold.cancel_press_after_move(data.x, data.y)
            compare(hold.armed, data.armed)
            hold.armed = false
        }

        function test_hold_fires_once() {
            const hold = createTemporaryObject(holdComponent, stage)
            let fired = 0
            hold.long_pressed.connect(() => ++fired)
            hold.armed = true
            tryCompare(hold, "fired", true, 5000)
            compare(fired, 1)
            verify(!hold.armed && !hold.running)
        }

        function test_icon_button_hold_suppresses_the_click() {
            const button = createTemporaryObject(iconButtonComponent, stage)
            const seen = []
            button.clicked.connect(() => seen.push("click"))
            button.context_requested.connect((x, y) => seen.push("context"))
            mousePress(button, 13, 13)
            // A touch press arms the hold; a mouse press in the test stands in for it.
            const hold = findChild(button, "hold")
            hold.armed = true
            tryCompare(hold, "fired", true, 5000)
            mouseRelease(button, 13, 13)
            compare(seen, ["context"])
            mouseClick(button, 13, 13)
            compare(seen, ["context", "click"])
            // Hover, press or check colour the icon in the accent; otherwise the header text colour.
            const idle = createTemporaryObject(iconButtonComponent, stage, { x: 200, in_header: true })
            compare(idle.icon_colour, Theme.header_text)
            compare(idle.icon_fill, "#00000000")
            idle.in_header = false
            compare(idle.icon_colour, Theme.text)
            idle.checked = true
            compare(idle.icon_colour, Theme.accent)
            compare(idle.icon_fill, Theme.accent)
        }

        // --- tooltip text ---

        function test_popup_frame_text_data() {
            return [
                { tag: "with the modifier", label: "Suche", key: "S", modifier: true, text: "Suche (Strg+S)" },
                { tag: "a key of its own", label: "Suche leeren", key: "Esc", modifier: false, text: "Suche leeren (Esc)" },
                { tag: "no key", label: "Dokumente", key: "", modifier: true, text: "Dokumente" },
                { tag: "no label", label: "", key: "B", modifier: true, text: " (Strg+B)" },
            ]
        }
        function test_popup_frame_text(data) {
            const frame = createTemporaryObject(frameComponent, stage, { label: data.label, key_hint: data.key,
                                                                       with_modifier: data.modifier })
            compare(frame.text, data.text)
            const text = findChild(frame, "popup_text")
            compare(frame.implicitWidth, text.implicitWidth + 14)
            compare(frame.implicitHeight, text.implicitHeight + 6)
        }

        // --- header bar ---

        function make_level(props) {
            return createTemporaryObject(levelComponent, stage,
                Object.assign({ rows: LevelFixture.level(3, 26).rows, lines: LevelFixture.level(3, 26).lines }, props || {}))
        }

        function test_header_geometry_and_parts() {
            const level = make_level()
            const header = findChild(level, "header_bar")
            verify(header)
            compare(header.height, 26 + 1 + 8)
            compare(findChild(header, "title_row").height, 30)
            const line = findChild(header, "header_separator")
            compare([line.x, line.y, line.width, line.height], [14, 30, header.width - 28, 1])
            // Only the glass style shows the line; it keeps its height in every style.
            compare(line.color, "#00000000")
            Theme.solid_style = false
            compare(line.color, Theme.separator)
            Theme.solid_style = true

            verify(findChild(header, "title_text"))
            verify(findChild(header, "search_button"))
            verify(!findChild(header, "title_tooltip_area"))
            level.title_tooltip = "/home/anna/Dokumente"
            verify(findChild(header, "title_tooltip_area"))

            // The search in the header replaces the title, its tooltip and the search button;
            // clearing it brings them back, each search's parts kept hidden meanwhile.
            const shown = (name) => { const item = findChild(header, name); return item !== null && item.visible }
            // Made ahead, the field waits hidden.
            level.search_field_ahead = true
            verify(findChild(header, "header_search_field"))
            verify(!shown("header_search_field") && shown("title_text") && shown("search_button"))
            for (let pass = 0; pass < 2; ++pass) {
                level.search_text = "rech"
                tryVerify(() => !shown("title_text") && !shown("search_button") && !findChild(header, "title_tooltip_area"))
                verify(shown("header_search_field"))
                level.search_text = ""
                tryVerify(() => shown("title_text") && shown("search_button") && findChild(header, "title_tooltip_area"))
                verify(!shown("header_search_field"))
            }

            // No title: the header stays for its buttons, at its full height.
            MenuGlobals.show_directory_title = false
            tryVerify(() => !shown("title_text"))
            compare(header.height, 35)
        }

        // The keys grow and shrink with the size setting alone, not with the font (which the
        // desktop's text scale makes larger too): none lies over another or out of the header,
        // and the title keeps the room between its neighbours, 8 px of the size from each.
        function test_header_keys_and_title_follow_the_menu_size_data() {
            return [
                { tag: "60 %, pin", size: 0.6, font: 7.8, commands: one_command, width: 90 },
                { tag: "100 %, pin", size: 1, font: 13, commands: one_command, width: 150 },
                { tag: "150 %, pin", size: 1.5, font: 19.5, commands: one_command, width: 225 },
                { tag: "60 %, two", size: 0.6, font: 7.8, commands: two_commands, width: 120 },
                { tag: "150 %, three", size: 1.5, font: 19.5, commands: three_commands, width: 330 },
                { tag: "100 % at text scale 1.5", size: 1, font: 19.5, commands: one_command, width: 150 },
                { tag: "60 %, two, right to left", size: 0.6, font: 7.8, commands: two_commands, width: 120, rtl: true },
            ]
        }
        function test_header_keys_and_title_follow_the_menu_size(data) {
            MenuGlobals.app_menu_row_model = data.commands
            MenuGlobals.size_factor = data.size
            Look.right_to_left = data.rtl === true
            const k = data.size
            const level = make_level({ level_width: data.width, window_font_size: data.font,
                                       base_row_height: Math.round(2 * data.font), measure_row_height: Math.round(2 * data.font),
                                       title: "Haupt und noch viel mehr" })
            const header = findChild(level, "header_bar")
            const keys = [findChild(header, "search_button"), findChild(header, "more_button")]
                .concat(find_all(header, "command_button"))
                .map(key => ({ label: key.label, x: key.mapToItem(header, 0, 0).x, width: key.width, height: key.height }))
                .sort((a, b) => a.x - b.x)
            compare(keys.length, data.commands.count + 2)
            let end = 0
            for (const key of keys) {
                fuzzyCompare(key.width, 26 * k, 0.01, key.label)
                fuzzyCompare(key.height, 26 * k, 0.01, key.label)
                verify(key.height <= findChild(header, "title_row").height, key.label)
                verify(key.x >= end - 0.01, key.label + " lies over the key before it")
                end = key.x + key.width
            }
            verify(end <= header.width + 0.01, "the last key ends outside the header")
            // The search key stands at the start edge, the title beside it.
            const first = data.rtl ? keys[keys.length - 2] : keys[0]
            const second = data.rtl ? keys[keys.length - 1] : keys[1]
            compare((data.rtl ? second : first).label, Texts.search_label)
            const text = findChild(header, "title_text")
            const start = text.mapToItem(header, 0, 0).x
            fuzzyCompare(start - (first.x + first.width), 8 * k, 0.01, "after the key before the title")
            fuzzyCompare(second.x - (start + text.width), 8 * k, 0.01, "before the key after the title")
            verify(text.truncated)
        }

        // In the footer the keys follow the size setting as the header's do: at the footer's end
        // (its start right to left), none over another or out of the footer, the footer's text
        // beside them, and they reach the level's callbacks.
        function test_footer_keys_follow_the_menu_size_data() {
            return [
                { tag: "60 %", size: 0.6, width: 90 },
                { tag: "150 %", size: 1.5, width: 225 },
                { tag: "60 %, right to left", size: 0.6, width: 90, rtl: true },
            ]
        }
        function test_footer_keys_follow_the_menu_size(data) {
            MenuGlobals.app_menu_row_model = one_command
            MenuGlobals.function_keys_at_bottom = true
            MenuGlobals.size_factor = data.size
            Look.right_to_left = data.rtl === true
            const k = data.size
            const level = make_level({ level_width: data.width, window_font_size: 13 * k,
                                       base_row_height: Math.round(26 * k), measure_row_height: Math.round(26 * k) })
            verify(!findChild(level, "header_buttons"))
            const cell = findChild(level, "footer_cell")
            const row = findChild(cell, "footer_buttons")
            const keys = [findChild(row, "more_button")].concat(find_all(row, "command_button"))
                .map(key => ({ key: key, x: key.mapToItem(cell, 0, 0).x, y: key.mapToItem(cell, 0, 0).y }))
                .sort((a, b) => a.x - b.x)
            compare(keys.length, 2)
            let end = 0
            for (const key of keys) {
                fuzzyCompare(key.key.width, 26 * k, 0.01, key.key.label)
                fuzzyCompare(key.key.height, 26 * k, 0.01, key.key.label)
                verify(key.x >= end - 0.01, key.key.label + " lies over the key before it")
                verify(key.y >= 0 && key.y + key.key.height <= cell.height + 0.01, key.key.label + " out of the footer")
                end = key.x + key.key.width
            }
            if (data.rtl) fuzzyCompare(keys[0].x, 10 * k, 0.01, "from the footer's start")
            else fuzzyCompare(cell.width - end, 10 * k, 0.01, "from the footer's end")
            const footer = findChild(cell, "footer")
            if (data.rtl) verify(footer.x >= end - 0.01, "the footer's text under the keys")
            else verify(footer.x + footer.width <= keys[0].x + 0.01, "the footer's text under the keys")
            const seen = []
            level.command_chosen.connect(c => seen.push(c))
            mouseClick(find_all(row, "command_button")[0], 5 * k, 5 * k)
            compare(seen, ["pin"])
        }

        function test_header_pointer_data() {
            return [
                { tag: "a press is reported at once", root: true, moves: [], pressed: 1, dragged: 0 },
                { tag: "5 px is no drag", root: true, moves: [[3, 2]], pressed: 1, dragged: 0 },
                { tag: "6 px drags the window once", root: true, moves: [[3, 3], [20, 0], [40, 4]], pressed: 1, dragged: 1 },
                { tag: "a deeper level never drags", root: false, moves: [[30, 0]], pressed: 1, dragged: 0 },
            ]
        }
        function test_header_pointer(data) {
            const level = make_level({ level_index: data.root ? 0 : 1 })
            const area = findChild(level, "header_press")
            const pressed = []
            let dragged = 0
            level.header_pressed.connect((l, x, y, shown) => pressed.push([l, x, y, shown]))
            level.window_dragged.connect(() => ++dragged)
            mousePress(area, 100, 10)
            for (const [dx, dy] of data.moves) mouseMove(area, 100 + dx, 10 + dy)
            mouseRelease(area, 100 + (data.moves.length ? data.moves[data.moves.length - 1][0] : 0), 10)
            compare(pressed, [[data.root ? 0 : 1, 100, 10, true]])
            compare(dragged, data.dragged)
            compare(area.cursorShape, data.root ? Qt.SizeAllCursor : Qt.ArrowCursor)
        }

        function test_header_right_press_asks_for_the_app_menu() {
            const level = make_level()
            const area = findChild(level, "header_press")
            const asked = []
            level.app_menu_requested.connect((l, x, y, kind) => asked.push(kind))
            let pressed = 0
            level.header_pressed.connect(() => ++pressed)
            mousePress(area, 50, 10, Qt.RightButton)
            mouseRelease(area, 50, 10, Qt.RightButton)
            compare(asked, [0])
            MenuGlobals.show_directory_title = false
            mouseClick(area, 50, 10, Qt.RightButton)
            compare(asked, [0, 4])
            MenuInteraction.header_footer_changes_allowed = false
            mouseClick(area, 50, 10, Qt.RightButton)
            compare(asked, [0, 4])
            // A middle press only resets the hold.
            mouseClick(area, 50, 10, Qt.MiddleButton)
            compare(pressed, 0)
        }

        function test_header_matches_the_reference_data() {
            return [
                { tag: "header_light", mode: 1, solid: true, title: true },
                { tag: "header_dark", mode: 2, solid: true, title: true },
                { tag: "header_glass_dark_deeper", mode: 2, solid: false, title: false },
            ]
        }
        function test_header_matches_the_reference(data) {
            MenuGlobals.app_menu_row_model = two_commands
            MenuGlobals.pinned = true
            Theme.colour_scheme_mode = data.mode
            Theme.solid_style = data.solid
            const level = make_level({ level_index: data.title ? 0 : 1, title: "Haus am See",
                                       scale_factor: 1, level_width: 280 })
            const header = findChild(level, "header_bar")
            waitForRendering(level)
            grabImage(header).save(PictureCheck.grab_path(data.tag))
            Theme.colour_scheme_mode = 0
            Theme.solid_style = true
            compare(PictureCheck.compare(data.tag), "")
        }

        function test_feedback_beetle() {
            MenuGlobals.show_function_key_feedback = true
            Look.reduce_motion = true
            const level = make_level()
            const beetle = findChild(level, "feedback_button")
            verify(beetle)
            let asked = 0
            level.feedback_requested.connect(() => ++asked)
            compare([beetle.x, beetle.y, beetle.width, beetle.height], [14, level.body.body_height - 16, 14, 14])
            compare(beetle.opacity, 0.35)
            compare(beetle.heading, -90)
            mouseClick(beetle, 7, 7)
            compare(asked, 1)

            // The footer's text stands beside it, clear of both ends of its path.
            level.notice_space = true
            level.notice_text = "Einfach tippen, um zu suchen"
            verify(level.body.footer_text_width > 100, level.body.footer_text_width)
            compare(level.body.footer_text_x, (300 - level.body.footer_text_width) / 2)
            compare(beetle.opacity, beetle.pointer_over ? 0.9 : 0.35)
            // Walking over the text it hides and takes no clicks.
            Look.reduce_motion = false
            beetle.walk_phase = true
            tryVerify(() => beetle.covers_text && beetle.opacity === 0, 5000)
            mouseClick(beetle, 7, 7)
            compare(asked, 1)
            beetle.walk_phase = false
            Look.reduce_motion = true
            level.notice_text = ""

            // The walk to the far end, mirrored in right-to-left layouts.
            beetle.walk_phase = true
            compare(beetle.x, level.body.footer_text_right)
            compare(beetle.heading, 90)
            Look.right_to_left = true
            compare(beetle.x, 300 - level.body.footer_text_right - 14)
            beetle.walk_phase = false
            compare(beetle.x, 300 - 28)
            Look.right_to_left = false

            // In a menu window it walks once the program says the menu shows, and rests again
            // when it says the menu closed, whatever the window's own visibility says.
            verify(beetle.window_shown)
            const menu = { menu_shown: false }
            level.menu_window = menu
            verify(!beetle.window_shown)
            verify(!beetle.animated)
            level.menu_window = { menu_shown: true }
            verify(beetle.window_shown)
            verify(beetle.animated)
            level.menu_window = menu
            verify(!beetle.window_shown)
            compare(beetle.x, 14)
            level.menu_window = null
        }

        function test_header_buttons_reach_the_window_callbacks() {
            MenuGlobals.app_menu_row_model = two_commands
            const level = make_level()
            const seen = []
            level.command_chosen.connect(c => seen.push("command " + c))
            level.search_focus_requested.connect(l => seen.push("search " + l))
            level.app_menu_button_clicked.connect((x, y, w, h) => seen.push("app menu button"))
            level.app_menu_requested.connect((l, x, y, kind) => seen.push("app menu " + kind))
            mouseClick(find_all(level, "command_button")[0], 13, 13)
            mouseClick(findChild(level, "search_button"), 13, 13)
            mouseClick(findChild(level, "search_button"), 13, 13, Qt.RightButton)
            mouseClick(findChild(level, "more_button"), 13, 13)
            mouseClick(findChild(level, "more_button"), 13, 13, Qt.RightButton)
            compare(seen, ["command pin", "search 0", "app menu 1", "app menu button", "app menu 3"])
        }
    }
}
