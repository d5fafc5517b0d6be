import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The Colours page: presets applied and previewed by pointer and keys, the appearance tabs, the
// accent chooser with an accent outside the presets, the colour parts' places, values and
// picker requests, a pinned appearance and accent, and pictures of the page.
Item {
    id: stage
    width: 620
    height: 760

    Component {
        id: pageComponent
        Rectangle {
            property alias page: page
            required property SettingsWindowModel model
            width: 580
            height: page.implicitHeight + 24
            color: Look.dark ? "#1e1e1e" : "#f5f5f7"
            ColoursPage {
                id: page
                x: 16
                y: 12
                width: 548
                height: implicitHeight
                settings: parent.model
            }
        }
    }

    // Ten colours per preset: dark accent, background, folder icons, header, text, then light.
    function presets() {
        const rows = []
        const accents = ["#0a84ff", "#000080", "#ff9f0a", "#32d74b", "#0a84ff", "#98989d", "#bf5af2", "#0a84ff"]
        for (let i = 0; i < 8; ++i)
            rows.push([accents[i], "#26282d", "#64d2ff", "#31343a", "#ffffff", accents[i], "#ffffff", "#4fb4f5", "#eef0f3", "#000000"])
        return rows
    }
    function accents() {
        const rows = []
        const pairs = [["#007aff", "#0a84ff"], ["#af52de", "#bf5af2"], ["#ff2d55", "#ff375f"], ["#ff3b30", "#ff453a"],
                       ["#ff9500", "#ff9f0a"], ["#ffcc00", "#ffd60a"], ["#28cd41", "#32d74b"], ["#8e8e93", "#98989d"]]
        for (const pair of pairs) rows.push({ light: pair[0], dark: pair[1] })
        return rows
    }

    TestCase {
        name: "ColoursPage"
        when: windowShown

        function open(prepare) {
            const model = SettingsWindowFixture.model()
            model.preset_swatches = stage.presets()
            model.colour_pairs = stage.accents()
            model.colour_preset_choice = 0
            model.accent_index = 0
            model.appearance = 0
            model.section_states = [0, 0, 0, 0, 0, 0, 1, 0]
            if (prepare) prepare(model)
            const host = createTemporaryObject(pageComponent, stage, { model: model })
            verify(host)
            return host
        }
        function part(host, name) { return findChild(host, name) }
        function click(item) { mouseClick(item, item.width / 2, item.height / 2) }

        function cleanup() {
            Look.colour_scheme_mode = 0
            Look.right_to_left = false
            Look.reduce_motion = false
            PolicyLocks.locked_keys = ""
            ColourPartNames.pointed_part = -2
        }

        function test_a_tile_applies_and_previews_its_preset() {
            const host = open()
            const tile = part(host, "preset_tile_5")
            mouseMove(tile, tile.width / 2, 10)
            click(tile)
            mouseMove(part(host, "theme_row"), 5, 5)
            compare(SettingsWindowFixture.take_calls(host.model), ["colour_preset_hover 5", "colour_preset 5", "colour_preset_hover -1"])
            verify(part(host, "focus_area").activeFocus)
            click(part(host, "preset_tile_0"))
            compare(SettingsWindowFixture.take_calls(host.model).filter(c => c.startsWith("colour_preset ")), [],
                    "the current preset again applies nothing")
        }

        function test_keys_move_through_the_presets_data() {
            return [
                { tag: "none current, down", current: -1, key: Qt.Key_Down, rtl: false, calls: ["colour_preset 0"] },
                { tag: "none current, next", current: -1, key: Qt.Key_Right, rtl: false, calls: ["colour_preset 0"] },
                { tag: "first row, up", current: 2, key: Qt.Key_Up, rtl: false, calls: [] },
                { tag: "down to the last", current: 5, key: Qt.Key_Down, rtl: false, calls: ["colour_preset 7"] },
                { tag: "last, next", current: 7, key: Qt.Key_Right, rtl: false, calls: [] },
                { tag: "mirrored left is next", current: 1, key: Qt.Key_Left, rtl: true, calls: ["colour_preset 2"] },
            ]
        }
        function test_keys_move_through_the_presets(data) {
            Look.right_to_left = data.rtl
            const host = open(model => model.colour_preset_choice = data.current)
            part(host, "focus_area").forceActiveFocus(Qt.TabFocusReason)
            keyClick(data.key)
            compare(SettingsWindowFixture.take_calls(host.model), data.calls)
        }

        function test_the_tiles_stand_in_their_columns() {
            Look.right_to_left = true
            const host = open()
            const grid = part(host, "preset_grid")
            compare(part(host, "preset_tile_0").x, 3 * (grid.tile_width + 10))
            compare(part(host, "preset_tile_5").x, 2 * (grid.tile_width + 10))
            compare(part(host, "preset_tile_5").y, 52)
        }

        function test_the_appearance_tabs() {
            const host = open()
            click(findChild(part(host, "theme_tabs"), "tab_2"))
            compare(host.model.appearance, 2)
            compare(SettingsWindowFixture.take_calls(host.model), ["setting_changed"])
        }

        function test_the_theme_tabs_under_their_label_keep_inside_a_narrow_row_data() {
            return [{ tag: "left to right", rtl: false }, { tag: "right to left", rtl: true }]
        }
        function test_the_theme_tabs_under_their_label_keep_inside_a_narrow_row(data) {
            Look.right_to_left = data.rtl
            const row = part(open(), "theme_row")
            const tabs = part(row, "theme_tabs")
            row.width = tabs.preferred_width
            verify(row.narrow)
            verify(tabs.width < tabs.preferred_width, "the tabs share the row's width")
            verify(tabs.x >= 6 && tabs.x + tabs.width <= row.width - 6,
                   "tabs at " + tabs.x + " + " + tabs.width + " in a row of " + row.width)
        }

        function test_an_accent_outside_the_presets_shows_as_custom_data() {
            return [{ tag: "colour code", index: -1 }, { tag: "named colour", index: 255 }]
        }
        function test_an_accent_outside_the_presets_shows_as_custom(data) {
            const host = open(model => model.accent_index = data.index)
            const accent = part(host, "accent_chooser")
            verify(accent.custom)
            verify(part(host, "custom_dot").visible)
            for (let i = 0; i < 8; ++i) verify(!part(host, "accent_swatch_" + i).chosen)
            compare(accent.accent_name, LookPageTexts.custom_colour)
            // The keys start at the first preset.
            part(host, "preset_list").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Right)
            compare(host.model.accent_index, 0)
            compare(SettingsWindowFixture.take_calls(host.model), ["setting_changed"])
        }

        function test_the_accent_swatches() {
            const host = open()
            click(findChild(part(host, "accent_swatch_3"), "circle"))
            compare(host.model.accent_index, 3)
            verify(!part(host, "custom_dot").visible)
            click(part(host, "custom_swatch"))
            compare(SettingsWindowFixture.take_calls(host.model), ["setting_changed", "open_colour_picker_popup -1"])
            // Pointing at a swatch rings the accent on the stage.
            mouseMove(findChild(part(host, "accent_swatch_1"), "circle"), 7, 7)
            compare(ColourPartNames.pointed_part, -1)
            mouseMove(part(host, "theme_row"), 5, 5)
            compare(ColourPartNames.pointed_part, -2)
        }

        function test_the_colour_parts_data() {
            return [
                { tag: "first", slot: 0, column: 0, line: 0, rtl: false },
                { tag: "second", slot: 1, column: 1, line: 0, rtl: false },
                { tag: "last of the menu, alone", slot: 10, column: 0, line: 5, rtl: false },
                { tag: "scroll bar by columns", slot: 13, column: 0, line: 2, rtl: false },
                { tag: "scroll bar second column", slot: 14, column: 1, line: 0, rtl: false },
                { tag: "mirrored", slot: 0, column: 1, line: 0, rtl: true },
            ]
        }
        function test_the_colour_parts(data) {
            Look.right_to_left = data.rtl
            const host = open()
            const entry = part(host, "colour_part_" + data.slot)
            compare(entry.x, data.column * (entry.width + 6))
            compare(entry.y, data.line * 29)
            click(entry)
            compare(SettingsWindowFixture.take_calls(host.model), ["open_colour_picker_popup " + data.slot])
            compare(ColourPartNames.pointed_part, data.slot)
        }

        function test_a_pinned_appearance_and_accent_take_no_input() {
            const host = open()
            PolicyLocks.locked_keys = " appearance accent_color "
            compare(part(host, "theme_row").opacity, 0.45)
            compare(part(host, "accent_chooser").blocked, true)
            click(findChild(part(host, "theme_tabs"), "tab_2"))
            findChild(part(host, "theme_tabs"), "tab_1").Accessible.pressAction()
            click(findChild(part(host, "accent_swatch_3"), "circle"))
            findChild(part(host, "accent_swatch_4"), "circle").Accessible.pressAction()
            part(host, "custom_swatch").Accessible.pressAction()
            part(host, "preset_list").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Right)
            compare(host.model.appearance, 0)
            compare(host.model.accent_index, 0)
            compare(SettingsWindowFixture.take_calls(host.model), [])
        }

        function test_pictures_data() {
            return [
                { tag: "colours_page_light", mode: 1, rtl: false, locked: "", accent: 0 },
                { tag: "colours_page_dark", mode: 2, rtl: false, locked: "", accent: 0 },
                { tag: "colours_page_light_right_to_left", mode: 1, rtl: true, locked: "", accent: 0 },
                { tag: "colours_page_pinned_custom_light", mode: 1, rtl: false, locked: " appearance ", accent: 255 },
            ]
        }
        function test_pictures(data) {
            Look.colour_scheme_mode = data.mode
            Look.right_to_left = data.rtl
            Look.reduce_motion = true
            const host = open(model => model.accent_index = data.accent)
            PolicyLocks.locked_keys = data.locked
            waitForRendering(host)
            grabImage(host).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
