import QtQuick
import QtTest
import Korvelin
import Korvelin.App

// The colour picker: its conversions, the popup's field, strip, code and buttons, the swatch
// grid's keys, and the stage's colour targets.
Item {
    id: stage
    width: 700
    height: 560

    Component {
        id: pickerComponent
        ColourPickerPopup {
            page_column_x: 100
            page_column_width: 500
            property var applied: []
            property var previews: []
            property int reloads: 0
            onApply_colour_code: (target, dark, code) => applied.push([target, dark, code])
            onPreview_colour: (target, dark, colour) => previews.push(String(colour))
            onReload_requested: reloads += 1
        }
    }
    Component {
        id: gridComponent
        SwatchGrid {
            property var picked: []
            property int closes: 0
            onSwatch_picked: code => picked.push(code)
            onClose_requested: closes += 1
        }
    }
    Component {
        id: targetComponent
        ColourTarget {
            x: 50
            y: 50
            width: 40
            height: 20
            radius: 6
            property var picks: []
            onPicked: index => picks.push(index)
        }
    }

    TestCase {
        name: "SettingColours"
        when: windowShown

        function cleanup() {
            Look.right_to_left = false
            ColourPartNames.pointed_part = -2
            HoverState.reset()
            mouseMove(stage, 695, 555)
        }

        function hex(colour) { return String(colour) }

        // The conversions.

        function test_hsv_to_rgb_data() {
            return [
                { tag: "red", h: 0, s: 1, v: 1, rgb: "#ff0000" },
                { tag: "a whole turn is red", h: 360, s: 1, v: 1, rgb: "#ff0000" },
                { tag: "a negative hue turns back", h: -60, s: 1, v: 1, rgb: "#ff00ff" },
                { tag: "green", h: 120, s: 1, v: 1, rgb: "#00ff00" },
                { tag: "one half rounds down", h: 0, s: 0, v: 0.5, rgb: "#7f7f7f" },
                { tag: "just above one half rounds up", h: 0, s: 0, v: 127.51 / 255, rgb: "#808080" },
                { tag: "values are clamped", h: 200, s: 3, v: -1, rgb: "#000000" },
            ]
        }
        function test_hsv_to_rgb(data) {
            compare(hex(SettingsParts.hsv_colour(data.h, data.s, data.v)), data.rgb)
        }

        function test_rgb_to_hsv_data() {
            return [
                { tag: "red", colour: "#ff0000", h: 0, s: 1, v: 1 },
                { tag: "grey", colour: "#ff808080", h: 0, s: 0, v: 128 / 255 },
                { tag: "black", colour: "#000000", h: 0, s: 0, v: 0 },
                { tag: "magenta", colour: "#ff00ff", h: 300, s: 1, v: 1 },
                { tag: "blue", colour: "#3b82f6", h: 217.2193, s: 0.76016, v: 246 / 255 },
            ]
        }
        function test_rgb_to_hsv(data) {
            const hsv = SettingsParts.colour_hsv(data.colour)
            fuzzyCompare(hsv.hue, data.h, 0.001)
            fuzzyCompare(hsv.saturation, data.s, 0.0001)
            fuzzyCompare(hsv.value, data.v, 0.0001)
        }

        function test_a_translucent_part_starts_mixed_toward_the_background() {
            compare(hex(SettingsParts.picker_start_colour("#ff3b82f6", "#ffffff")), "#3b82f6", "an opaque part is used as it is")
            compare(hex(SettingsParts.picker_start_colour("#80ff0000", "#ffffffff")), "#ffbfbf")
            compare(hex(SettingsParts.picker_start_colour("#00ff0000", "#ff102030")), "#102030")
        }

        // The popup.

        function open_picker(properties) {
            const picker = createTemporaryObject(pickerComponent, stage, properties || {})
            picker.open()
            tryVerify(() => picker.opened)
            return picker
        }

        function test_opening_on_pure_red() {
            const picker = open_picker({ target: 3 })
            picker.load("#ff0000")
            compare(picker.hue, 0)
            compare(picker.saturation, 1)
            compare(picker.value, 1)
            compare(findChild(picker, "code_field").text, "#ff0000")
            compare(findChild(picker, "field_marker").x, 268, "centred on the top right corner")
            compare(findChild(picker, "field_marker").y, -8)
            compare(findChild(picker, "hue_marker").x, 0)
            verify(findChild(picker, "swatch_grid").activeFocus, "the grid has the keyboard focus")
            compare(picker.x, 100 + 100)
            compare(picker.y, 34)
            compare(picker.height, 12 + picker.header_height + 10 + 110 + 10 + 16 + 10 + 26 + 10 + 150 + 12)
        }

        function test_dragging_previews_and_stores_once_on_release() {
            const picker = open_picker({ target: 2 })
            picker.load("#ff0000")
            const field = findChild(picker, "saturation_value_field")
            mousePress(field, 138, 55)
            mouseMove(field, 200, 80)
            mouseMove(field, 276, 110)
            compare(picker.applied.length, 0)
            verify(picker.previews.length >= 2, "every move is shown")
            mouseRelease(field, 276, 110)
            compare(picker.applied, [[2, false, "#000000"]])
            compare(picker.saturation, 1)
            compare(picker.value, 0)
            compare(picker.hue, 0, "the hue stays while the colour is black")
            mousePress(field, 275, 0, Qt.RightButton)
            mouseRelease(field, 275, 0, Qt.RightButton)
            compare(picker.value, 0, "another button moves nothing")
            compare(picker.applied.length, 2, "but its release stores the colour")
        }

        function test_the_hue_strip_ends_and_a_kept_hue() {
            const picker = open_picker({ target: 1 })
            picker.load("#808080")
            compare(picker.hue, 0)
            const strip = findChild(picker, "hue_strip")
            mouseClick(strip, 4, 8)
            compare(picker.hue, 0)
            mouseClick(strip, 272, 8)
            compare(picker.hue, 360)
            mouseClick(strip, 138, 8)
            compare(picker.hue, 180)
            const field = findChild(picker, "saturation_value_field")
            mouseClick(field, 200, 109)
            mouseClick(field, 200, 1)
            compare(picker.hue, 180, "the chosen hue survives a trip through black")
        }

        function test_the_code_field_applies_on_return_as_typed() {
            const picker = open_picker({ target: 5, dark: true })
            const code_field = findChild(picker, "code_field")
            mouseClick(code_field)
            code_field.selectAll()
            for (const c of "#0F0") keyClick(c)
            compare(picker.applied.length, 0, "typing alone applies nothing")
            compare(picker.code_text, "#0F0")
            keyClick(Qt.Key_Return)
            compare(picker.applied, [[5, true, "#0F0"]])
            compare(picker.reloads, 1, "the settings' colour is loaded again")
        }

        function test_default_done_and_escape() {
            const picker = open_picker({ target: 4 })
            mouseClick(findChild(picker, "default_button"))
            compare(picker.applied, [[4, false, ""]])
            compare(picker.reloads, 1)
            mouseClick(findChild(picker, "done"))
            tryVerify(() => !picker.visible)
            picker.open()
            tryVerify(() => picker.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !picker.visible)
        }

        function test_title_and_mode_note() {
            const picker = open_picker({ target: -1 })
            compare(findChild(picker, "title").text, "Akzentfarbe")
            compare(findChild(picker, "mode_note"), null, "the accent has no light or dark note")
            picker.target = 0
            compare(findChild(picker, "title").text, "Hintergrund")
            tryVerify(() => findChild(picker, "mode_note") !== null)
            compare(findChild(picker, "mode_note").text, "Für das helle Erscheinungsbild")
            picker.dark = true
            compare(findChild(picker, "mode_note").text, "Für das dunkle Erscheinungsbild")
            picker.target = 40
            compare(findChild(picker, "title").text, "")
        }

        function test_picker_right_to_left() {
            Look.right_to_left = true
            const picker = open_picker({ target: 0 })
            const done = findChild(picker, "done")
            const swatch = findChild(picker, "header_swatch")
            verify(done.x < swatch.x, "Done at the left, the swatch at the right")
            verify(findChild(picker, "default_button").x < findChild(picker, "code_box").x)
            compare(findChild(picker, "title").horizontalAlignment, Text.AlignRight)
        }

        // The swatch grid.

        function test_grid_layout() {
            const grid = createTemporaryObject(gridComponent, stage)
            compare(grid.swatch_codes.length, 72)
            compare(new Set(grid.swatch_codes).size, 72, "every code once")
            compare(grid.height, 150)
            compare(grid.children[12 + 1].x, 8, "row 1 starts at the left")
            compare(grid.children[12 + 1].y, 36, "a wider gap under row 0")
            compare(grid.children[11 + 1].x, 250)
        }

        function test_grid_keys_data() {
            return [
                { tag: "Up from blue", current: "#3b82f6", key: Qt.Key_Up, from: 44, to: 32 },
                { tag: "Down from blue", current: "#3b82f6", key: Qt.Key_Down, from: 44, to: 56 },
                { tag: "Right at a row's end", current: "#000000", key: Qt.Key_Right, from: 11, to: 12 },
                { tag: "Left on the first", current: "", key: Qt.Key_Left, from: 0, to: 0 },
                { tag: "Right on the last", current: "#831843", key: Qt.Key_Right, from: 71, to: 71 },
                { tag: "Up in row 0", current: "#a3a3a3", key: Qt.Key_Up, from: 5, to: 5 },
                { tag: "Down in row 5", current: "#14532d", key: Qt.Key_Down, from: 65, to: 65 },
                { tag: "a code of its own", current: "#123456", key: Qt.Key_Up, from: -1, to: 0 },
                { tag: "an accent by name", current: "-", key: Qt.Key_Right, from: -1, to: 0 },
                { tag: "upper case is no match", current: "#FFFFFF", key: Qt.Key_Down, from: -1, to: 0 },
            ]
        }
        function test_grid_keys(data) {
            const grid = createTemporaryObject(gridComponent, stage, { current_code: data.current })
            compare(grid.highlighted, data.from)
            grid.forceActiveFocus()
            keyPress(data.key)
            compare(grid.highlighted, data.to)
        }

        function test_grid_picks_and_closes() {
            const grid = createTemporaryObject(gridComponent, stage, { current_code: "#123456" })
            grid.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(grid.picked, [], "nothing highlighted: Space passes on")
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Return)
            compare(grid.picked, [""], "the default entry passes the empty code")
            const blue = grid.children[44 + 1]
            mouseMove(blue, 5, 5)
            waitForRendering(grid)
            compare(grid.highlighted, 0, "a swatch the grid finds under the pointer at rest takes no highlight")
            mouseMove(blue, 9, 9)
            tryCompare(grid, "highlighted", 44)
            mouseClick(blue, 9, 9)
            compare(grid.picked, ["", "#3b82f6"])
            keyClick(Qt.Key_Escape)
            compare(grid.closes, 1)
            grid.current_code = "#3b82f6"
            verify(findChild(blue, "ring").visible)
            verify(!findChild(grid.children[1], "ring").visible)
        }

        function test_unset_colour_marks_the_default_swatch() {
            const grid = createTemporaryObject(gridComponent, stage, { current_code: "" })
            const swatch = grid.children[1]
            verify(findChild(swatch, "slash").visible)
            verify(findChild(swatch, "ring").visible)
            compare(grid.highlighted, 0)
            compare(findChild(swatch, "face").Accessible.name, "Standard")
        }

        // The colour target.

        function test_target_label_data() {
            return [
                { tag: "accent", part: -1, label: "Akzentfarbe: klicken, um die Farbe zu ändern" },
                { tag: "background", part: 0, label: "Hintergrund: klicken, um die Farbe zu ändern" },
                { tag: "beyond the parts", part: 17, label: ": klicken, um die Farbe zu ändern" },
                { tag: "pinned background", part: 0, locks: " color_background ",
                  label: "Von der Firma festgelegt, hier nicht änderbar." },
                { tag: "pinned accent", part: -1, locks: " accent_color ",
                  label: "Von der Firma festgelegt, hier nicht änderbar." },
                { tag: "dark background pinned, light look", part: 0, locks: " color_dark_mode_background ",
                  label: "Hintergrund: klicken, um die Farbe zu ändern" },
            ]
        }
        function test_target_label(data) {
            PolicyLocks.locked_keys = data.locks || ""
            const target = createTemporaryObject(targetComponent, stage, { part_index: data.part })
            compare(target.label, data.label)
            PolicyLocks.locked_keys = ""
        }

        function test_target_rings_and_picks() {
            const target = createTemporaryObject(targetComponent, stage, { part_index: 4 })
            const outer = findChild(target, "outer_ring")
            const inner = findChild(target, "inner_ring")
            verify(!outer.visible)
            ColourPartNames.pointed_part = 4
            verify(outer.visible && inner.visible, "the pointed part rings without the pointer")
            ColourPartNames.pointed_part = -2
            mouseMove(target, 20, 10)
            tryVerify(() => outer.visible)
            compare(HoverState.hovered_text, target.label)
            compare(Qt.rect(inner.x, inner.y, inner.width, inner.height), Qt.rect(2, 2, 36, 16))
            compare(outer.radius, 6)
            compare(inner.radius, 4)
            target.radius = 1
            compare(inner.radius, 0)
            mouseClick(target, 20, 10)
            compare(target.picks, [4])
        }
    }
}
