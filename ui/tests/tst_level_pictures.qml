import QtQuick
import QtTest
import Korvelin
import Korvelin.App
import Korvelin.Testing

// One level in each menu style, light and dark, against committed pictures: a long name, a
// search hit, a link, a separator section, a busy row, the rename box and the scroll bar.
Item {
    id: stage
    width: 300
    height: 320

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
    }
}
