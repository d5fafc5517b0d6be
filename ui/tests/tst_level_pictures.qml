import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// One level in each menu style, light and dark, against committed pictures: a long name, a
// search hit, a link, a separator section, a busy row, the rename box and the scroll bar; and
// the markers of where a drop would land.
Item {
    id: stage
    width: 300
    height: 320
    property int columns_before: 1
    Component.onCompleted: columns_before = MenuGlobals.columns

    Component {
        id: levelComponent
        LevelView {
            level_width: 280
            max_level_height: 300
            content_height: 300
            window_height: 320
            measure_row_height: 26
            base_row_height: 26
            icon_size: 16
            is_active: true
            scale_factor: 1
        }
    }

    TestCase {
        name: "LevelPictures"
        when: windowShown

        function cleanup() {
            Theme.solid_style = true
            Theme.classic_style = false
            Theme.retro_style = false
            Theme.colour_scheme_mode = 0
            Look.reduce_motion = false
            RenameText.text = ""
            RenameText.caret = -1
            MenuGlobals.names_shown = true
            MenuGlobals.columns = stage.columns_before
        }

        function level_fixture() {
            const fixture = LevelFixture.level(14, 26, [1, 4, 9], [5])
            fixture.set_row(0, { name: "Notizen.txt" })
            fixture.set_row(1, { name: "Projekte" })
            fixture.set_row(2, { name: "Ein sehr langer Dateiname, der nicht in die Zeile passt.pdf" })
            fixture.set_row(3, { name: "Bericht 2024.pdf", has_marks: true, marks: "Be<b>richt</b> 2024.pdf",
                                 location: "Archiv/2024" })
            fixture.set_row(4, { name: "Verknüpfung", symlink: true })
            fixture.set_row(6, { name: "Werkzeuge", separator: true })
            fixture.set_row(7, { name: "Programm startet", starting: true })
            fixture.set_row(8, { name: "Umbenennen.txt" })
            fixture.set_row(9, { name: "Ablage" })
            return fixture
        }

        function test_level_matches_the_reference_data() {
            const styles = [
                { tag: "cards", solid: true, classic: false, retro: false },
                { tag: "glass", solid: false, classic: false, retro: false },
                { tag: "classic", solid: true, classic: true, retro: false },
                { tag: "retro", solid: true, classic: false, retro: true },
            ]
            const out = []
            for (const style of styles)
                for (const scheme of [{ tag: "light", mode: 1 }, { tag: "dark", mode: 2 }])
                    out.push({ tag: "level_" + style.tag + "_" + scheme.tag, style: style, mode: scheme.mode })
            return out
        }
        function test_level_matches_the_reference(data) {
            Theme.solid_style = data.style.solid
            Theme.classic_style = data.style.classic
            Theme.retro_style = data.style.retro
            Theme.colour_scheme_mode = data.mode
            // A still busy row: the band and the spinner would move between grabs.
            Look.reduce_motion = true
            RenameText.text = "Umbenennen.txt"
            RenameText.caret = -1
            const fixture = level_fixture()
            const level = createTemporaryObject(levelComponent, stage, {
                rows: fixture.rows, lines: fixture.lines, line_steps: fixture.line_steps,
                lines_height: fixture.lines_height, selected_row: 1, open_row: 1, edit_row: 8, edit_select_len: 10 })
            verify(level)
            verify(level.body.scrollable)
            waitForRendering(level)
            grabImage(level).save(PictureCheck.grab_path(data.tag))
            compare(PictureCheck.compare(data.tag), "")
        }

        // The first row dragged to (x, y) of the list and held there, drawn and grabbed as `name`,
        // with the target [marker shown, line, column, row] before and after the grab. A drag held
        // by an edge scrolls on a timer and aims afresh, so it rests away from the edges.
        function grab_drag(level, x, y, name, target) {
            const body = level.body
            body.reorder_drag_move(0, x, y)
            verify(!body.autoscroll_active)
            const aim = () => [body.drop_marker_shown, body.drop_line, body.drop_column, body.drop_row]
            compare(aim(), target)
            waitForRendering(level)
            grabImage(level).save(PictureCheck.grab_path(name))
            compare(aim(), target)
        }

        // Where a drop would land: the ring around the folder row under an outside drag, the
        // bar between rows for a reorder, and in a grid the bar at the left edge of a cell.
        function test_drop_markers_match_the_reference_data() {
            return [{ tag: "light", mode: 1 }, { tag: "dark", mode: 2 }]
        }
        function test_drop_markers_match_the_reference(data) {
            Theme.colour_scheme_mode = data.mode
            Look.reduce_motion = true
            const list = LevelFixture.level(5, 26, [1])
            list.set_row(0, { name: "Notizen.txt" })
            list.set_row(1, { name: "Projekte" })
            list.set_row(2, { name: "Bericht 2024.pdf" })
            list.set_row(3, { name: "Zettel.txt" })
            list.set_row(4, { name: "Zuletzt.txt" })
            const level = createTemporaryObject(levelComponent, stage, {
                rows: list.rows, lines: list.lines, line_steps: list.line_steps, lines_height: list.lines_height,
                content_height: 220, entry_count: 5, drop_level: 0, window_drop_row: 1 })
            verify(level)
            const list_name = "drop_list_" + data.tag
            grab_drag(level, 10, 3 * 26 + 2, list_name, [true, -1, 0, 3])
            compare(PictureCheck.compare(list_name), "")
            level.destroy()

            MenuGlobals.names_shown = false
            MenuGlobals.columns = 3
            const grid = LevelFixture.level(6, 48, [], [], 3)
            const grid_level = createTemporaryObject(levelComponent, stage, {
                rows: grid.rows, lines: grid.lines, line_steps: grid.line_steps, lines_height: grid.lines_height,
                content_height: 180, entry_count: 6 })
            verify(grid_level)
            const grid_name = "drop_grid_" + data.tag
            grab_drag(grid_level, 6 + 2 * grid_level.body.column_width, 48 + 24, grid_name, [true, 1, 2, 5])
            compare(PictureCheck.compare(grid_name), "")
        }
    }
}
