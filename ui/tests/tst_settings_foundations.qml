import QtQuick
import QtTest
import QtQuick.Templates as T
import Korvelin
import Korvelin.App

// The key area, the focus halo, the buttons and the click area of the settings widgets.
Item {
    id: stage
    width: 420
    height: 300

    Component {
        id: buttons
        Column {
            spacing: 8
            property alias first: first
            property alias middle: middle
            property alias last: last
            property alias link: link
            property var clicks: []
            PushButton { id: first; text: "Ändern …"; onClicked: parent.clicks.push("first") }
            PushButton { id: middle; text: "Entfernen"; enabled: false; onClicked: parent.clicks.push("middle") }
            PushButton { id: last; text: ""; primary: true; onClicked: parent.clicks.push("last") }
            TextButton { id: link; text: "Zurücksetzen"; font_size: 11; onClicked: parent.clicks.push("link") }
        }
    }

    Component {
        id: area
        Item {
            width: 100
            height: 40
            property alias keys: keys
            property int activations: 0
            property var others: []
            KeyPressArea {
                id: keys
                x: 20
                y: 10
                width: 14
                height: 14
                onActivated: parent.activations += 1
                onKey_pressed: event => {
                    parent.others.push(event.key)
                    event.accepted = event.key === Qt.Key_Down
                }
            }
        }
    }

    Component {
        id: popup_area
        T.Popup {
            property alias keys: keys
            x: 30
            y: 50
            width: 100
            height: 40
            KeyPressArea {
                id: keys
                width: 14
                height: 14
            }
        }
    }

    Component {
        id: clickArea
        Column {
            property alias target: target
            property alias next: next
            property int focused_count: 0
            ClickArea { id: target; width: 60; height: 20; onFocused: parent.focused_count += 1 }
            PushButton { id: next; text: "Weiter" }
        }
    }

    Component {
        id: inherit
        InheritButton { key: "open_dir_with_one_click"; width: implicitWidth; height: 20 }
    }

    TestCase {
        name: "SettingsFoundations"
        when: windowShown

        function cleanup() {
            Look.colour_scheme_mode = 0
        }

        function keys_of(item) { return findChild(item, "keys") }
        function fake(key, modifiers, repeat) {
            return { key: key, modifiers: modifiers || Qt.NoModifier, isAutoRepeat: !!repeat, accepted: true }
        }

        function test_space_and_return_activate_on_press_and_swallow_repeats() {
            const item = createTemporaryObject(area, stage)
            item.keys.forceActiveFocus(Qt.TabFocusReason)
            keyPress(Qt.Key_Space)
            keyRelease(Qt.Key_Space)
            compare(item.activations, 1, "on the press, once")
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            keyClick(Qt.Key_Space, Qt.ControlModifier)
            compare(item.activations, 3, "Shift+Return and Ctrl+Space activate too")
            const repeat = fake(Qt.Key_Space, Qt.NoModifier, true)
            item.keys.handle_key(repeat)
            verify(repeat.accepted, "a held key's repeats are taken")
            compare(item.activations, 3, "and swallowed")
        }

        function test_other_keys_go_to_the_control_and_show_the_focus_when_taken() {
            const item = createTemporaryObject(area, stage)
            item.keys.take_focus()
            verify(!item.keys.show_focus)
            const left = fake(Qt.Key_Left)
            item.keys.handle_key(left)
            verify(!left.accepted, "a key the control leaves passes on")
            verify(!item.keys.show_focus)
            const down = fake(Qt.Key_Down)
            item.keys.handle_key(down)
            verify(down.accepted)
            verify(item.keys.show_focus, "a key the control takes shows the focus")
            compare(item.others, [Qt.Key_Left, Qt.Key_Down])
        }

        function test_a_disabled_area_takes_no_key() {
            const item = createTemporaryObject(area, stage)
            item.keys.enabled = false
            const ret = fake(Qt.Key_Return)
            item.keys.handle_key(ret)
            verify(!ret.accepted, "the enclosing page sees Return")
            compare(item.activations, 0)
            item.keys.forceActiveFocus(Qt.TabFocusReason)
            verify(!item.keys.activeFocus, "no focus while disabled")
        }

        function test_focus_gain_writes_the_probe_point_at_the_centre() {
            const item = createTemporaryObject(area, stage, { x: 30, y: 50 })
            HoverState.probe_x = -1
            HoverState.probe_y = -1
            item.keys.take_focus()
            const origin = item.keys.mapToItem(null, 0, 0)
            compare(HoverState.probe_x, origin.x + 7)
            compare(HoverState.probe_y, origin.y + 7)
        }

        // A popup lies over the page: the setting beneath it must not take its focus.
        function test_focus_gain_in_a_popup_moves_the_probe_point_off_the_page() {
            const item = createTemporaryObject(popup_area, stage)
            item.open()
            tryVerify(() => item.opened)
            HoverState.probe_x = 60
            HoverState.probe_y = 60
            item.keys.take_focus()
            verify(item.keys.activeFocus)
            compare(HoverState.probe_x, -1)
            compare(HoverState.probe_y, -1)
        }

        function test_tab_shows_the_halo_a_click_hides_it_space_shows_it_again() {
            const item = createTemporaryObject(buttons, stage)
            const keys = keys_of(item.first)
            keys.forceActiveFocus(Qt.TabFocusReason)
            verify(keys.show_focus)
            mouseClick(item.first)
            verify(keys.activeFocus)
            verify(!keys.show_focus, "a click focuses without the halo")
            keyClick(Qt.Key_Space)
            verify(keys.show_focus)
            compare(item.clicks, ["first", "first"])
            // Focus that returns for another reason keeps the last state.
            keys.forceActiveFocus(Qt.OtherFocusReason)
            verify(keys.show_focus)
        }

        function test_tab_passes_a_disabled_button_and_it_ignores_clicks_and_keys() {
            const item = createTemporaryObject(buttons, stage)
            keys_of(item.first).forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(keys_of(item.last).activeFocus, "Tab skips the disabled button")
            mouseClick(item.middle)
            compare(item.clicks, [])
            compare(findChild(item.middle, "label").color, Qt.color("#40000000"))
            keyClick(Qt.Key_Return)
            compare(item.clicks, ["last"])
        }

        function test_push_button_sizes_and_halo() {
            const item = createTemporaryObject(buttons, stage)
            compare(item.last.minimum_width, 24, "an empty label still leaves 24 px")
            compare(item.last.height, 22)
            const label = findChild(item.first, "label")
            compare(item.first.implicitWidth, label.implicitWidth + 24)
            const before = item.first.implicitWidth
            item.first.text = "Ändern und noch mehr …"
            verify(item.first.implicitWidth > before)
            compare(item.first.height, 22)
            const halo = findChild(item.first, "keys").parent.children[3]
            compare(halo.radius, 11)
            const ring = halo.children[0]
            compare(ring.y, -3)
            compare(ring.height, 28)
            compare(ring.radius, 14)
        }

        function test_pressed_faces_are_darkened_by_the_value() {
            const item = createTemporaryObject(buttons, stage)
            Look.colour_scheme_mode = 2
            const face = findChild(item.first, "face")
            mouseMove(item.first, 5, 5)
            tryVerify(() => String(face.color) === "#29ffffff")
            mousePress(item.first, 5, 5)
            // The HSV value divided by 1.1: 255 → 232.
            tryVerify(() => String(face.color) === "#29e8e8e8", 2000, String(face.color))
            mouseRelease(item.first, 5, 5)
        }

        function test_text_button_activates_by_click_and_keys_with_a_small_halo() {
            const item = createTemporaryObject(buttons, stage)
            mouseClick(item.link)
            const keys = keys_of(item.link)
            verify(keys.activeFocus && !keys.show_focus)
            keyClick(Qt.Key_Return)
            compare(item.clicks, ["link", "link"])
            compare(keys.parent.children[2].radius, 3)
        }

        function test_like_main_menu_passes_its_key_once() {
            const item = createTemporaryObject(inherit, stage)
            const asked = []
            const record = key => asked.push(key)
            EditedMenu.main_menu_value_wanted.connect(record)
            mouseClick(findChild(item, "inherit_button"))
            EditedMenu.main_menu_value_wanted.disconnect(record)
            compare(asked, ["open_dir_with_one_click"])
            compare(findChild(item, "inherit_button").text, "Wie Hauptmenü")
        }

        function test_click_area_reports_each_focus_gain_once_and_tab_passes_it() {
            const item = createTemporaryObject(clickArea, stage)
            mousePress(item.target)
            mouseRelease(item.target)
            compare(item.focused_count, 1)
            mouseClick(item.target)
            compare(item.focused_count, 1, "a click on the focused area raises nothing")
            keys_of(item.next).forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Backtab)
            verify(!item.target.activeFocus, "Tab passes it by")
        }
    }
}
