import QtQuick
import QtTest
import Korvelin
import Korvelin.App

// Setting notes: locks, the edited menu's keys, what they publish to the settings window, and
// the toggle that shows all of it.
Item {
    id: stage
    width: 420
    height: 320

    Component {
        id: noteComponent
        SettingNote { width: 100; height: 20 }
    }

    Component {
        id: twoToggles
        Column {
            x: 10
            y: 10
            property alias first: first
            property alias second: second
            property int flips: 0
            SettingToggle { id: first; width: 300; height: 24; label: "Beim Anmelden starten"; description: "Startet mit"; key: "autostart"; onToggled: parent.flips += 1 }
            SettingToggle { id: second; width: 300; height: 24; label: "Symbol zeigen"; description: "Im Infobereich"; key: "show_tray_icon" }
        }
    }

    Component {
        id: groupAndSetting
        Item {
            x: 20
            y: 20
            width: 300
            height: 80
            property alias group_note: group_note
            property alias toggle: toggle
            SettingNote { id: group_note; anchors.fill: parent; group: true; help_key: "section_start"; note: "Abschnitt"; pointer_hover: hover.hovered }
            HoverHandler { id: hover }
            SettingToggle { id: toggle; y: 30; width: 300; height: 24; label: "Beim Anmelden starten"; description: "Startet mit"; key: "autostart" }
        }
    }

    TestCase {
        name: "SettingNotes"
        when: windowShown

        function cleanup() {
            PolicyLocks.locked_keys = ""
            EditedMenu.editing_other_menu = false
            EditedMenu.per_menu_keys = ""
            EditedMenu.menu_keys = ""
            SettingsTarget.selected_key = ""
            SettingsTarget.highlighted_keys = ""
            Look.right_to_left = false
            HoverState.reset()
            HoverState.serial_counter = 0
            mouseMove(stage, 415, 315)
        }

        function test_what_a_note_derives_from_the_lists_data() {
            return [
                { tag: "pinned", key: "sort", locked: " sort ", other: false, per_menu: "", own: "",
                  policy: true, global: false, override: false, text: "Von der Firma festgelegt, hier nicht änderbar." },
                { tag: "pinned wins over all-menus", key: "sort", locked: " sort ", other: true, per_menu: " x ", own: "",
                  policy: true, global: true, override: false, text: "Von der Firma festgelegt, hier nicht änderbar." },
                { tag: "all menus only", key: "autostart", locked: "", other: true, per_menu: " sort ", own: "",
                  policy: false, global: true, override: false, text: "Gilt für alle Menüs, hier nicht änderbar." },
                { tag: "set by the edited menu", key: "sort", locked: "", other: true, per_menu: " sort ", own: " sort ",
                  policy: false, global: false, override: true, text: "eigen" },
                { tag: "main menu edited", key: "autostart", locked: "", other: false, per_menu: "", own: " autostart ",
                  policy: false, global: false, override: false, text: "eigen" },
                { tag: "no key", key: "", locked: "  ", other: true, per_menu: "", own: "  ",
                  policy: false, global: false, override: false, text: "eigen" },
                { tag: "a longer key is another key", key: "open_dir", locked: " open_dir_with_one_click ", other: false,
                  per_menu: "", own: "", policy: false, global: false, override: false, text: "eigen" },
                { tag: "first and last keys match", key: "z", locked: " a z ", other: true, per_menu: " z b ", own: " z ",
                  policy: true, global: false, override: true, text: "Von der Firma festgelegt, hier nicht änderbar." },
            ]
        }
        function test_what_a_note_derives_from_the_lists(data) {
            PolicyLocks.locked_keys = data.locked
            EditedMenu.editing_other_menu = data.other
            EditedMenu.per_menu_keys = data.per_menu
            EditedMenu.menu_keys = data.own
            const note = createTemporaryObject(noteComponent, stage, { key: data.key, note: "eigen" })
            compare(note.policy_locked, data.policy)
            compare(note.global_only, data.global)
            compare(note.blocked, data.policy || data.global)
            compare(note.menu_override, data.override)
            compare(note.note_text, data.text)
        }

        function test_serials_count_up_and_stop_at_the_largest_int() {
            const a = createTemporaryObject(noteComponent, stage)
            const b = createTemporaryObject(noteComponent, stage)
            compare(b.serial, a.serial + 1)
            HoverState.serial_counter = 2147483646
            compare(HoverState.take_serial(), 2147483647)
            compare(HoverState.take_serial(), 2147483647)
        }

        function test_the_last_publisher_holds_the_channel() {
            const a = createTemporaryObject(noteComponent, stage, { key: "a", note: "A" })
            const b = createTemporaryObject(noteComponent, stage, { key: "b", note: "B", y: 30 })
            a.pointer_hover = true
            compare(HoverState.hovered_key, "a")
            compare(HoverState.hovered_serial, a.serial)
            b.pointer_hover = true
            a.pointer_hover = false
            compare(HoverState.hovered_key, "b", "leaving A clears nothing of B's")
            compare(HoverState.hovered_text, "B")
            b.pointer_hover = false
            compare(HoverState.hovered_key, "")
            compare(HoverState.hovered_serial, 0)
        }

        function test_group_and_setting_publish_on_their_own_channels() {
            const item = createTemporaryObject(groupAndSetting, stage)
            mouseMove(item, 150, 40)
            tryCompare(HoverState, "hovered_key", "autostart")
            compare(HoverState.hovered_text, "Startet mit")
            compare(HoverState.group_key, "section_start")
            compare(HoverState.group_text, "Abschnitt")
            mouseMove(item, 150, 5)
            tryCompare(HoverState, "hovered_key", "")
            compare(HoverState.group_key, "section_start")
        }

        function test_a_lock_while_hovered_publishes_the_lock_text() {
            const note = createTemporaryObject(noteComponent, stage, { key: "sort", note: "Sortierung" })
            note.pointer_hover = true
            compare(HoverState.hovered_text, "Sortierung")
            PolicyLocks.locked_keys = " sort "
            compare(HoverState.hovered_text, "Von der Firma festgelegt, hier nicht änderbar.")
        }

        function test_the_selected_setting_publishes_at_once_and_again_after_a_reset() {
            SettingsTarget.selected_key = "show_tray_icon"
            const note = createTemporaryObject(noteComponent, stage, { help_key: "show_tray_icon", note: "Symbol" })
            compare(HoverState.hovered_key, "show_tray_icon")
            HoverState.reset()
            compare(HoverState.hovered_key, "show_tray_icon", "a new generation publishes the selected note again")
            compare(HoverState.hovered_serial, note.serial)
            SettingsTarget.selected_key = ""
            compare(HoverState.hovered_key, "")
        }

        function test_the_keyboard_focus_moves_the_published_key() {
            const item = createTemporaryObject(twoToggles, stage)
            findChild(item.first, "keys").forceActiveFocus(Qt.TabFocusReason)
            compare(HoverState.hovered_key, "autostart")
            keyClick(Qt.Key_Tab)
            verify(findChild(item.second, "keys").activeFocus)
            compare(HoverState.hovered_key, "show_tray_icon")
            compare(HoverState.hovered_text, "Im Infobereich")
        }

        function test_frame_and_marker() {
            SettingsTarget.highlighted_keys = " sort "
            EditedMenu.editing_other_menu = true
            EditedMenu.per_menu_keys = " sort "
            EditedMenu.menu_keys = " sort "
            const note = createTemporaryObject(noteComponent, stage, { key: "sort", height: 30 })
            const frame = findChild(note, "frame")
            tryVerify(() => Qt.colorEqual(frame.border.color, Look.accent), 2000, "the accent frame fades in")
            const marker = findChild(note, "menu_marker")
            verify(marker.visible)
            compare(marker.x, 2)
            compare(marker.y, 12.5)
            Look.right_to_left = true
            compare(marker.x, 93)
            note.group = true
            verify(!marker.visible, "a group shows no dot")
            compare(frame.x, -6)
            compare(frame.y, -4)
            compare(frame.width, 112)
            compare(frame.height, 38)
        }

        function test_toggle_flips_by_box_label_and_keys() {
            const item = createTemporaryObject(twoToggles, stage)
            const keys = findChild(item.first, "keys")
            mouseClick(findChild(item.first, "box"))
            compare(item.first.checked, true)
            verify(keys.activeFocus && !keys.show_focus, "a click focuses the box without the halo")
            mouseClick(findChild(item.first, "label"))
            compare(item.first.checked, false)
            keyClick(Qt.Key_Space)
            compare(item.first.checked, true)
            verify(keys.show_focus)
            keys.handle_key({ key: Qt.Key_Space, modifiers: Qt.NoModifier, isAutoRepeat: true, accepted: true })
            compare(item.first.checked, true, "a held Space flips once")
            compare(item.flips, 3)
            verify(findChild(item.first, "check_mark").visible)
            compare(findChild(item.first, "box").border.width, 0)
            item.first.checked = false
            compare(findChild(item.first, "box").border.width, 1)
            compare(item.flips, 3, "a value set from outside raises nothing")
        }

        function test_a_blocked_toggle_takes_no_input_of_any_kind() {
            const item = createTemporaryObject(twoToggles, stage)
            PolicyLocks.locked_keys = " autostart "
            compare(item.first.opacity, 0.45)
            const keys = findChild(item.first, "keys")
            verify(!keys.enabled, "screen readers see it disabled")
            mouseClick(findChild(item.first, "label"))
            mouseClick(findChild(item.first, "box"))
            compare(item.first.checked, false)
            findChild(item.second, "keys").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Backtab)
            verify(!keys.activeFocus, "Tab passes it by")
            item.first.flip()
            compare(item.first.checked, false, "nor does the screen reader's action")
            compare(item.flips, 0)
            mouseMove(item.first, 280, 12)
            tryCompare(HoverState, "hovered_text", "Von der Firma festgelegt, hier nicht änderbar.")
            compare(findChild(item.first, "lock_cover").cursorShape, Qt.ForbiddenCursor)
        }

        function test_a_disabled_toggle_fades_its_box_not_its_row() {
            const item = createTemporaryObject(twoToggles, stage)
            item.first.checked = true
            item.first.enabled = false
            compare(item.first.opacity, 1)
            const box = findChild(item.first, "box")
            verify(Math.abs(box.color.a - 0.4) < 0.01, "the accent fill at 40 %")
            verify(Math.abs(findChild(item.first, "check_mark").color.a - 0.4) < 0.01)
            compare(findChild(item.first, "label").color, Qt.color("#40000000"))
            mouseClick(box)
            compare(item.first.checked, true)
        }

        function test_a_help_key_toggle_is_never_blocked_and_publishes_its_topic() {
            PolicyLocks.locked_keys = " theme_help "
            EditedMenu.editing_other_menu = true
            const item = createTemporaryObject(twoToggles, stage)
            item.first.key = ""
            item.first.help_key = "theme_help"
            verify(!item.first.blocked)
            mouseMove(item.first, 100, 12)
            tryCompare(HoverState, "hovered_key", "theme_help")
        }

        function test_like_main_menu_follows_the_edited_menus_own_keys() {
            EditedMenu.editing_other_menu = true
            EditedMenu.per_menu_keys = " autostart show_tray_icon "
            EditedMenu.menu_keys = " autostart "
            const item = createTemporaryObject(twoToggles, stage)
            const button = findChild(item.first, "inherit_button")
            verify(button !== null)
            verify(findChild(item.second, "inherit_button") === null)
            const label = findChild(item.first, "label")
            verify(button.mapToItem(item.first, 0, 0).x >= label.x + label.width, "after the label")
            EditedMenu.menu_keys = " "
            tryVerify(() => findChild(item.first, "inherit_button") === null, 2000, "gone once the menu follows the main menu")
        }
    }
}
