import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// The Appearance page: which rows each style and setting leaves, the style cards by pointer,
// keys and screen reader, the values written back and reported, a pinned style and picture,
// and pictures of the page light, dark, mirrored and pinned.
Item {
    id: stage
    width: 620
    height: 720

    Component {
        id: pageComponent
        Rectangle {
            property alias page: page
            required property SettingsWindowModel model
            width: 580
            height: page.implicitHeight + 24
            color: Look.dark ? "#1e1e1e" : "#f5f5f7"
            AppearancePage {
                id: page
                x: 16
                y: 12
                width: 548
                height: implicitHeight
                settings: parent.model
            }
        }
    }

    TestCase {
        name: "AppearancePage"
        when: windowShown

        function open(prepare) {
            const model = SettingsWindowFixture.model()
            model.menu_style = 0
            model.glass_style = 0
            model.transparency_percent = 70
            model.rounded_corners = true
            model.corner_radius_percent = 100
            model.border_width_pixels = 1
            model.scroll_bar_width_pixels = 12
            model.scroll_bar_arrows = true
            model.use_fading = true
            model.section_states = [0, 0, 0, 0, 1, 0, 0, 0]
            if (prepare) prepare(model)
            const host = createTemporaryObject(pageComponent, stage, { model: model })
            verify(host)
            return host
        }
        function part(host, name) { return findChild(host, name) }
        function shown(host, name) {
            const slot = part(host, name)
            return slot.active && slot.item !== null
        }

        function cleanup() {
            Look.colour_scheme_mode = 0
            Look.right_to_left = false
            Look.reduce_motion = false
            PolicyLocks.locked_keys = ""
            Theme.compositor = true
        }

        function test_rows_follow_the_style_and_the_settings_data() {
            return [
                { tag: "cards", style: 0, image: false, glass: 0, round: true, compositor: true, rows: [false, false, true, true] },
                { tag: "glass", style: 1, image: false, glass: 0, round: true, compositor: true, rows: [true, true, true, true] },
                { tag: "glass off", style: 1, image: false, glass: 3, round: true, compositor: true, rows: [true, false, true, true] },
                { tag: "glass under a picture", style: 1, image: true, glass: 0, round: true, compositor: true, rows: [false, false, true, true] },
                { tag: "retro", style: 3, image: false, glass: 0, round: true, compositor: true, rows: [false, false, false, false] },
                { tag: "square corners", style: 2, image: false, glass: 0, round: false, compositor: true, rows: [false, false, true, false] },
                { tag: "no compositor", style: 0, image: false, glass: 0, round: true, compositor: false, rows: [false, false, true, false] },
            ]
        }
        function test_rows_follow_the_style_and_the_settings(data) {
            Theme.compositor = data.compositor
            const host = open(model => {
                model.menu_style = data.style
                model.has_background_image = data.image
                model.glass_style = data.glass
                model.rounded_corners = data.round
            })
            compare(shown(host, "glass_slot"), data.rows[0], "glass style")
            compare(shown(host, "glass_slot") && part(host, "transparency_slot").item !== null, data.rows[1], "transparency")
            compare(shown(host, "rounded_corners_slot"), data.rows[2], "rounded corners")
            compare(shown(host, "corner_radius_slot"), data.rows[3], "corner radius")
        }

        function test_removing_the_picture_brings_the_glass_back_at_once() {
            const host = open(model => { model.menu_style = 1; model.has_background_image = true })
            verify(!shown(host, "glass_slot"))
            verify(shown(host, "remove_slot"))
            host.model.has_background_image = false
            verify(shown(host, "glass_slot"))
            verify(!shown(host, "remove_slot"))
        }

        function test_a_click_on_a_card_chooses_its_style_once() {
            const host = open()
            const card = part(host, "style_card_2")
            mouseClick(card, card.width / 2, card.height / 2)
            compare(host.model.menu_style, 2)
            compare(SettingsWindowFixture.take_calls(host.model), ["setting_changed"])
            compare(part(host, "style_description").text, LookPageTexts.style_descriptions[2])
            verify(part(host, "focus_area").activeFocus, "the click focuses the chooser")
            verify(!part(host, "style_chooser").focus_shown, "without its ring")
            mouseClick(card, card.width / 2, card.height / 2)
            compare(SettingsWindowFixture.take_calls(host.model), [], "the chosen style again reports nothing")
        }

        function test_keys_step_through_the_styles_data() {
            return [
                { tag: "left on the first", rtl: false, start: 0, key: Qt.Key_Left, style: 0 },
                { tag: "up on the first", rtl: false, start: 0, key: Qt.Key_Up, style: 0 },
                { tag: "right", rtl: false, start: 0, key: Qt.Key_Right, style: 1 },
                { tag: "down on the last", rtl: false, start: 3, key: Qt.Key_Down, style: 3 },
                { tag: "left mirrored", rtl: true, start: 1, key: Qt.Key_Left, style: 2 },
                { tag: "up mirrored", rtl: true, start: 1, key: Qt.Key_Up, style: 0 },
            ]
        }
        function test_keys_step_through_the_styles(data) {
            Look.right_to_left = data.rtl
            const host = open(model => { model.menu_style = data.start })
            part(host, "focus_area").forceActiveFocus(Qt.TabFocusReason)
            verify(part(host, "style_chooser").focus_shown)
            keyClick(data.key)
            compare(host.model.menu_style, data.style)
            compare(SettingsWindowFixture.take_calls(host.model), data.style === data.start ? [] : ["setting_changed"])
        }

        function test_a_screen_reader_chooses_without_moving_the_focus() {
            const host = open()
            const card = part(host, "style_card_3")
            compare(card.Accessible.role, Accessible.RadioButton)
            verify(!card.Accessible.checked)
            card.Accessible.pressAction()
            compare(host.model.menu_style, 3)
            verify(card.Accessible.checked)
            verify(!part(host, "focus_area").activeFocus)
        }

        function test_the_rows_write_back_and_report() {
            const host = open(model => model.menu_style = 1)
            const fading = findChild(part(host, "fading_toggle"), "content_area")
            mouseClick(fading, fading.width / 2, fading.height / 2)
            compare(host.model.use_fading, false)
            const arrows = findChild(part(host, "arrows_toggle"), "content_area")
            mouseClick(arrows, arrows.width / 2, arrows.height / 2)
            compare(host.model.scroll_bar_arrows, false)
            compare(SettingsWindowFixture.take_calls(host.model), ["setting_changed", "setting_changed"])
            // A value written by the logic shows at once and reports nothing.
            host.model.use_fading = true
            verify(part(host, "fading_toggle").checked)
            compare(SettingsWindowFixture.take_calls(host.model), [])
        }

        function test_the_picture_buttons() {
            const host = open()
            const choose = part(host, "choose_button")
            mouseClick(choose, choose.width / 2, 11)
            compare(SettingsWindowFixture.take_calls(host.model), ["pick_background_image"])
            verify(!shown(host, "thumbnail_slot"), "no picture, no thumbnail")
            host.model.has_background_image = true
            verify(!shown(host, "thumbnail_slot"), "a picture that could not be read shows none")
            const remove = part(host, "remove_button")
            mouseClick(remove, remove.width / 2, 11)
            compare(SettingsWindowFixture.take_calls(host.model), ["remove_background_image"])
        }

        function test_a_pinned_style_takes_no_input() {
            const host = open()
            PolicyLocks.locked_keys = " menu_style background_image "
            const block = part(host, "style_block")
            compare(block.opacity, 0.45)
            const card = part(host, "style_card_1")
            mouseClick(card, card.width / 2, card.height / 2)
            verify(!part(host, "focus_area").activeFocus, "the cover takes the click")
            card.Accessible.pressAction()
            part(host, "focus_area").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Space)
            compare(host.model.menu_style, 0)
            const choose = part(host, "choose_button")
            mouseClick(choose, choose.width / 2, 11)
            compare(SettingsWindowFixture.take_calls(host.model), [])
        }

        function test_pictures_data() {
            return [
                { tag: "appearance_page_light", mode: 1, rtl: false, locked: "" },
                { tag: "appearance_page_dark", mode: 2, rtl: false, locked: "" },
                { tag: "appearance_page_light_right_to_left", mode: 1, rtl: true, locked: "" },
                { tag: "appearance_page_pinned_light", mode: 1, rtl: false, locked: " menu_style " },
            ]
        }
        function test_pictures(data) {
            Look.colour_scheme_mode = data.mode
            Look.right_to_left = data.rtl
            Look.reduce_motion = true
            const host = open(model => model.menu_style = 1)
            PolicyLocks.locked_keys = data.locked
            waitForRendering(host)
            grabImage(host).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
