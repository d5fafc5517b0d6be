import QtQuick
import QtTest
import Korvelin
import Korvelin.App

Item {
    id: stage
    width: 200
    height: 100

    // The menu window answers a free area of the screen, which the popups keep to.
    Component {
        id: levelComponent
        LevelViewBase {
            menu_window: QtObject {
                property bool menu_shown: true
                function screen_area_at(point) { return Qt.rect(100, 50, 600, 400) }
            }
        }
    }
    // Three short labels, the middle one dimmed: 120 wide, 80 tall.
    Component {
        id: menuComponent
        PopupMenuWindow {
            entries: [{ key: "a", text: "Eins", enabled: true }, { key: "b", text: "Zwei", enabled: false },
                      { key: "c", text: "Drei", enabled: true }]
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        id: test
        name: "PopupMenuWindow"
        when: windowShown

        function open_menu() {
            const level = createTemporaryObject(levelComponent, stage)
            const shown = []
            level.background_menu_shown.connect((s, f) => shown.push([s, f]))
            const menu = createTemporaryObject(menuComponent, stage, { level: level })
            compare([menu.width, menu.height], [120, 80])
            const chosen = createTemporaryObject(spyComponent, test, { target: menu, signalName: "chosen" })
            return { level: level, menu: menu, shown: shown, chosen: chosen }
        }

        // At a point its corner is there, flipped left or up where the free area ends; beside a
        // box it stands right of it, else left, its top level with the box's or its foot with
        // the box's foot; never out of the free area.
        function test_placement_data() {
            return [
                { tag: "room below right", at: [200, 100], place: [200, 100] },
                { tag: "right edge: to the left", at: [650, 100], place: [530, 100] },
                { tag: "foot: upwards", at: [200, 420], place: [200, 340] },
                { tag: "corner: both", at: [650, 420], place: [530, 340] },
                { tag: "beside: right", box: [300, 100, 200, 24], place: [500, 100] },
                { tag: "beside: left at the right edge", box: [500, 100, 150, 24], place: [380, 100] },
                { tag: "beside: no room either side", box: [120, 100, 560, 24], place: [100, 100] },
                { tag: "beside: foot level at the bottom", box: [300, 400, 200, 24], place: [500, 344] },
            ]
        }
        function test_placement(data) {
            const m = open_menu()
            if (data.at) m.menu.open_at(data.at[0], data.at[1])
            else m.menu.open_beside(data.box[0], data.box[1], data.box[2], data.box[3])
            verify(m.menu.visible)
            compare([m.menu.x, m.menu.y], data.place)
            compare(m.shown, [[true, false]])
            m.menu.close_menu(true)
            compare(m.shown, [[true, false], [false, false]])
        }

        // The keys step over the dimmed entry and wrap; Return chooses after the menu closed,
        // Escape closes it choosing nothing.
        function test_keys() {
            const m = open_menu()
            const closed = createTemporaryObject(spyComponent, test, { target: m.menu, signalName: "menu_closed" })
            m.menu.open_at(200, 100)
            tryVerify(() => m.menu.activeFocusItem !== null)
            const steps = []
            for (const key of [Qt.Key_Down, Qt.Key_Down, Qt.Key_Down, Qt.Key_Up]) {
                keyClick(key)
                steps.push(m.menu.current)
            }
            compare(steps, [0, 2, 0, 2])
            // The current entry has the focus, which a screen reader follows.
            verify(findChild(m.menu.contentItem, "entry_c").activeFocus)
            keyClick(Qt.Key_Return)
            compare(m.chosen.count, 1)
            compare(m.chosen.signalArguments[0][0], "c")
            verify(!m.menu.visible)
            compare(closed.count, 1)

            const again = open_menu()
            again.menu.open_at(200, 100)
            tryVerify(() => again.menu.activeFocusItem !== null)
            keyClick(Qt.Key_Escape)
            verify(!again.menu.visible)
            compare(again.chosen.count, 0)
            // The keys went back to the window it belongs to.
            compare(again.shown, [[true, false], [false, true]])
        }

        // The pointer that moves marks the enabled entry under it, the entry the menu opens
        // over a still pointer stays unmarked; a click chooses it, a click on the dimmed one
        // does nothing, a secondary click anywhere keeps the menu, a primary one in its padding
        // closes it.
        function test_pointer() {
            const m = open_menu()
            m.menu.open_at(200, 100)
            tryVerify(() => m.menu.activeFocusItem !== null)
            const area = m.menu.contentItem
            mouseMove(area, 30, 4 + 24 * 2 + 10)
            compare(m.menu.current, -1, "the menu came over the pointer at rest")
            keyClick(Qt.Key_Down)
            compare(m.menu.current, 0, "the keys start at the top")
            mouseMove(area, 31, 4 + 24 * 2 + 10)
            compare(m.menu.current, 2)
            mouseMove(area, 30, 4 + 24 + 10)
            compare(m.menu.current, -1)
            mouseClick(area, 30, 4 + 24 + 10)
            mouseClick(area, 30, 4 + 10, Qt.RightButton)
            mouseClick(area, 30, 1, Qt.RightButton)
            verify(m.menu.visible)
            compare(m.chosen.count, 0)
            mouseClick(area, 30, 4 + 10)
            compare(m.chosen.count, 1)
            compare(m.chosen.signalArguments[0][0], "a")
            verify(!m.menu.visible)

            const again = open_menu()
            again.menu.open_at(200, 100)
            tryVerify(() => again.menu.activeFocusItem !== null)
            mouseClick(again.menu.contentItem, 30, 1)
            verify(!again.menu.visible)
            compare(again.chosen.count, 0)
        }

        // The menu it belongs to closes while its window stays for the next menu: it goes too,
        // choosing nothing, and hands the keys to that window.
        function test_gone_with_its_menu() {
            const opened = open_menu()
            opened.menu.open_at(200, 100)
            verify(opened.menu.visible)
            opened.level.menu_window.menu_shown = false
            verify(!opened.menu.visible)
            compare(opened.shown, [[true, false], [false, true]])
            compare(opened.chosen.count, 0)
        }

        // The labels start 16 px in from the reading side: the right one in a right-to-left
        // language, as the toolkit's menus do there.
        function test_label_side_data() {
            return [{ tag: "left to right", rtl: false }, { tag: "right to left", rtl: true }]
        }
        function test_label_side(data) {
            Look.right_to_left = data.rtl
            const m = open_menu()
            m.menu.open_at(200, 100)
            for (const key of ["a", "c"]) {
                const label = findChild(findChild(m.menu.contentItem, "entry_" + key), "entry_text")
                verify(label.width > 0)
                compare(data.rtl ? m.menu.width - label.x - label.width : label.x, 16)
            }
            m.menu.close_menu(true)
            Look.right_to_left = false
        }

        // A menu gone with its opener while shown lets the menu window go on closing.
        function test_gone_while_shown() {
            const level = createTemporaryObject(levelComponent, stage)
            const shown = []
            level.background_menu_shown.connect((s, f) => shown.push([s, f]))
            const menu = menuComponent.createObject(stage, { level: level })
            menu.open_at(200, 100)
            menu.destroy()
            tryVerify(() => shown.length === 2)
            compare(shown, [[true, false], [false, false]])
        }
    }
}
