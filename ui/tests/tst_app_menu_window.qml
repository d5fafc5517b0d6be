import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

Item {
    id: stage
    width: 500
    height: 400

    readonly property string pin_icon: "M 4.5 1.5 L 9.5 1.5 M 5.5 1.5 L 5.5 5.5 L 3.5 8 L 10.5 8 L 8.5 5.5 L 8.5 1.5 Z M 7 8 L 7 12.5"
    readonly property string folder_icon: "M 1.5 3.5 Q 1.5 2.5 2.5 2.5 L 5.5 2.5 L 7 4 L 11.5 4 Q 12.5 4 12.5 5 L 12.5 11 Q 12.5 12 11.5 12 L 2.5 12 Q 1.5 12 1.5 11 Z M 1.5 6 L 12.5 6"
    readonly property string power_icon: "M 7 1.5 L 7 6.5 M 4.2 3.4 A 4.8 4.8 0 1 0 9.8 3.4"

    Component {
        id: windowComponent
        AppMenuWindow {}
    }
    Component {
        id: rowsComponent
        ListModel {}
    }
    Component {
        id: viewComponent
        AppMenuView {}
    }

    TestCase {
        name: "AppMenuWindow"
        when: windowShown

        function row(label, key_text, icon, separator, checked) {
            return { key_text: key_text, label: label, icon: icon, image_source: "", row_index: 0, checked: checked,
                     separator_before: separator, has_image: false, checkable: checked }
        }

        // The button menu as it opens with default settings.
        function button_rows() {
            const model = createTemporaryObject(rowsComponent, stage)
            const rows = [row("Anheften", "Strg+P", stage.pin_icon, false, true),
                          row("Ordner im Dateimanager öffnen", "Strg+O", stage.folder_icon, true, false),
                          row("Neu starten", "Strg+R", stage.power_icon, true, false),
                          row("Beenden", "", stage.power_icon, false, false)]
            for (let i = 0; i < rows.length; ++i) {
                rows[i].row_index = i
                model.append(rows[i])
            }
            return model
        }

        // The button menu's letters, in its rows' order.
        function open_window(rows, separators, letters) {
            const view = createTemporaryObject(viewComponent, stage,
                                               { rows: rows, separator_count: separators, letters: letters || [] })
            const win = createTemporaryObject(windowComponent, stage, { view: view })
            win.visible = true
            win.requestActivate()
            tryVerify(() => win.active)
            return win
        }

        function cleanup() {
            Theme.colour_scheme_mode = 0
            Look.right_to_left = false
        }

        function test_size_follows_rows_and_labels() {
            const model = createTemporaryObject(rowsComponent, stage)
            for (let i = 0; i < 5; ++i) model.append(row("Kurz", "", stage.pin_icon, false, false))
            const win = open_window(model, 0)
            compare(win.width, 200)
            compare(win.height, 8 + 5 * 32)
            model.setProperty(1, "separator_before", true)
            model.setProperty(3, "separator_before", true)
            win.view.separator_count = 2
            compare(win.height, 186)
            model.setProperty(0, "label", "Ein sehr langer Eintrag, der weit über jede vernünftige Breite hinausgeht")
            compare(win.width, 400)
        }

        function test_arrows_wrap_and_return_chooses_only_a_highlighted_row() {
            const win = open_window(button_rows(), 2)
            const chosen = []
            win.view.chosen.connect(i => chosen.push(i))
            keyClick(Qt.Key_Return)
            compare(chosen, [], "nothing highlighted")
            keyClick(Qt.Key_Up)
            compare(win.view.highlighted, 3)
            keyClick(Qt.Key_Down)
            compare(win.view.highlighted, 0)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Escape)
            compare(chosen, [1, -1])
        }

        function test_letters_choose_their_rows_alone_or_with_ctrl_or_shift() {
            const win = open_window(button_rows(), 2, ["P", "O", "R", ""])
            const chosen = []
            win.view.chosen.connect(i => chosen.push(i))
            keyClick(Qt.Key_R)
            keyClick(Qt.Key_P, Qt.ShiftModifier)
            keyClick(Qt.Key_O, Qt.ControlModifier)
            keyClick(Qt.Key_Q)
            keyClick(Qt.Key_Q, Qt.ControlModifier)
            compare(chosen, [2, 0, 1], "R, Shift+P and Ctrl+O; Q is no row's letter")
        }

        function test_pointer_highlights_and_a_press_moved_away_chooses_nothing() {
            const win = open_window(button_rows(), 2)
            const chosen = []
            win.view.chosen.connect(i => chosen.push(i))
            mouseMove(win.contentItem, 100, 20)
            compare(win.view.highlighted, 0)
            mousePress(win.contentItem, 100, 20)
            mouseMove(win.contentItem, 100, 29)
            mouseRelease(win.contentItem, 100, 29)
            compare(chosen, [], "moved 9 px")
            mousePress(win.contentItem, 100, 20)
            mouseMove(win.contentItem, 108, 28)
            mouseRelease(win.contentItem, 108, 28)
            compare(chosen, [0], "moved 8 px")
        }

        function test_pictures_data() {
            return [
                { tag: "app_menu_light", mode: 1, rtl: false },
                { tag: "app_menu_dark", mode: 2, rtl: false },
                { tag: "app_menu_light_right_to_left", mode: 1, rtl: true },
            ]
        }
        function test_pictures(data) {
            Theme.colour_scheme_mode = data.mode
            Look.colour_scheme_mode = data.mode
            Look.right_to_left = data.rtl
            const win = open_window(button_rows(), 2)
            win.view.highlighted = 1
            waitForRendering(win.contentItem)
            const image = grabImage(win.contentItem)
            image.save(PictureCheck.grab_path(data.tag))
            Look.colour_scheme_mode = 0
            compare(PictureCheck.compare(data.tag), "")
        }
    }
}
